// Opening an existing file by name on POSIX hosts: only a regular file, for
// writing only one that somebody may write, never waiting on a FIFO; the
// exact name first, then the name in another letter case.
#include "platform/posix/Host.h"

#include <cerrno>
#include <climits>  // PATH_MAX
#include <fcntl.h>

using namespace Host;

namespace {

// Refuses what the checker never opens: anything but a regular file, and for
// writing a file that nobody may write (even when the superuser could).
int Refusal(const struct stat &info, PlatformOpenMode mode) {
    if (!S_ISREG(info.st_mode)) return 5;
    if (mode != OpenExistingForReading && NobodyMayWrite(info)) return 5;
    return 0;
}

int OpenFlags(PlatformOpenMode mode) {
    // O_NONBLOCK: a FIFO in place of a file must not make open wait.
    const int always = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    return (mode == OpenExistingForUpdate ? O_RDWR : O_RDONLY) | always;
}

// Opens exactly this name. The check before open keeps devices and FIFOs
// from being opened at all; the check after it closes the race with a
// file swapped in between. O_NONBLOCK stays set: it changes nothing for a
// regular file, the only kind that passes.
int OpenExact(const char *name, PlatformOpenMode mode, PlatformHandle *handle) {
    struct stat info;
    if (stat(name, &info) != 0) return OpenFailureOf(errno, false);
    if (int refused = Refusal(info, mode)) return refused;
    int fd = open(name, OpenFlags(mode));
    if (fd < 0) return OpenFailureOf(errno, false);
    int failure = 0;
    if (fstat(fd, &info) != 0) failure = OpenFailureOf(errno, false);
    else failure = Refusal(info, mode);
    if (failure != 0) {
        close(fd);
        return failure;
    }
    *handle = HandleOf(fd);
    return 0;
}

}  // namespace

int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformHandle *handle) {
    int failure = OpenExact(name, mode, handle);
    if (failure != 2) return failure;
    failure = MissingFileFailure(name);
    if (failure != 2) return failure;
    char found[PATH_MAX];
    if (!FindIgnoringCase(name, found, sizeof found)) return 2;
    return OpenExact(found, mode, handle);
}
