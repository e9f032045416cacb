// The program's own path on Windows.
#include "platform/windows/Host.h"

int PlatformOwnPath(char *path, int capacity) {
    char full[1024];
    DWORD length = GetModuleFileNameA(nullptr, full, sizeof full);
    if (length == 0) return 0;
    int count = length < static_cast<DWORD>(capacity) ? static_cast<int>(length) : capacity;
    CopyMemory(path, full, count);
    return count;
}
