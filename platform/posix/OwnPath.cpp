// The program's own path on POSIX hosts.
#include "platform/posix/Host.h"

#if defined(__linux__)
#include <sys/auxv.h>  // getauxval(AT_EXECFN): Linux only
#endif

int PlatformOwnPath(char *path, int capacity) {
#if defined(__linux__)
    // The path exactly as handed to execve, a symbolic link not resolved.
    if (const char *started = reinterpret_cast<const char *>(getauxval(AT_EXECFN))) {
        int length = 0;
        while (length < capacity && started[length] != '\0') {
            path[length] = started[length];
            ++length;
        }
        return length;
    }
#endif
    // Elsewhere, or where the kernel gave none: the program file itself.
    ssize_t length = readlink("/proc/self/exe", path, capacity);
    return length < 0 ? 0 : static_cast<int>(length);
}
