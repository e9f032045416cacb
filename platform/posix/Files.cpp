// Read, write, close and identity of an open file on POSIX hosts. Standard
// output has a write of its own (Console.cpp).
#include "platform/posix/Host.h"

#include <cerrno>

using namespace Host;

// One read may bring fewer bytes than capacity; the end of the file is success with *got 0.
int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got) {
    for (;;) {
        ssize_t count = read(DescriptorOf(handle), buffer, capacity);
        if (count >= 0) {
            *got = static_cast<int>(count);
            return 0;
        }
        if (errno != EINTR) {
            *got = 0;
            return FailureOf(errno);
        }
    }
}

int PlatformWrite(PlatformHandle handle, const unsigned char *bytes, int count) {
    if (DescriptorOf(handle) == StdOutDescriptor) return WriteStandardOutput(bytes, count);
    while (count > 0) {
        ssize_t stored = write(DescriptorOf(handle), bytes, count);
        if (stored < 0 && errno == EINTR) continue;
        if (stored < 0) return FailureOf(errno);
        // Without this return, a write that stores nothing would repeat forever, since count would
        // not shrink.
        if (stored == 0) return 101;
        // After a short write the rest follows: with 4 of 10 bytes stored, the next write takes 6.
        bytes += stored;
        count -= static_cast<int>(stored);
    }
    return 0;
}

int PlatformClose(PlatformHandle handle) {
    // An interrupted close is not repeated: Linux has already freed the descriptor, whose number
    // may be in use again.
    if (close(DescriptorOf(handle)) == 0 || errno == EINTR) return 0;
    return FailureOf(errno);
}

// Inode numbers are unique only within one device, so a comparison needs both fields.
int PlatformIdentify(PlatformHandle handle, PlatformFileIdentity *identity) {
    struct stat info;
    if (fstat(DescriptorOf(handle), &info) != 0) return FailureOf(errno);
    identity->Volume = static_cast<uint64_t>(info.st_dev);
    identity->Index = static_cast<uint64_t>(info.st_ino);
    return 0;
}
