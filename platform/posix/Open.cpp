// Opening an existing file by name on POSIX hosts: only a regular file, for
// writing only one that somebody may write, never waiting on a FIFO, and
// where links are refused never a name that is a symbolic link; the exact
// name first, then the name in another letter case.
#include "platform/posix/Host.h"

#include <cerrno>
#include <climits>  // PATH_MAX
#include <fcntl.h>
#if defined(__linux__)
#include <pthread.h>   // pthread_atfork
#include <sys/vfs.h>  // fstatfs: is /proc the kernel's own
#endif

using namespace Host;

namespace {

// What the exact open reports for a name that is a symbolic link while links
// are refused: the name exists, so no other letter case is looked for, and
// PlatformOpen gives 2, as for a missing file.
constexpr int LinkRefused = -1;

// Refuses what the checker never opens: a symbolic link (looked at only
// where links are refused, so reached only then), anything else but a
// regular file, and for writing a file that nobody may write (even when the
// superuser could).
int Refusal(const struct stat &info, PlatformOpenMode mode) {
    if (S_ISLNK(info.st_mode)) return LinkRefused;
    if (!S_ISREG(info.st_mode)) return 5;
    if (mode != OpenExistingForReading && NobodyMayWrite(info)) return 5;
    return 0;
}

int OpenFlags(PlatformOpenMode mode) {
    // O_NONBLOCK: a FIFO in place of a file must not make open wait.
    const int always = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    return (mode == OpenExistingForUpdate ? O_RDWR : O_RDONLY) | always;
}

// O_NOFOLLOW where links are refused: the last part of the name is then
// never followed.
int LinkFlag(PlatformLinkRule links) { return links == RefuseLinks ? O_NOFOLLOW : 0; }

// The failure of an open by name: where links are refused, a name that
// became a symbolic link after it was looked at (ELOOP under O_NOFOLLOW) is
// a refused link.
int FailureOfOpen(int error, PlatformLinkRule links) {
    return links == RefuseLinks && error == ELOOP ? LinkRefused : OpenFailureOf(error, false);
}

// Hands the opened descriptor over, or closes it and refuses what the
// checker never opens.
int KeepIfRegular(int fd, PlatformOpenMode mode, PlatformHandle *handle) {
    struct stat info;
    int failure = fstat(fd, &info) != 0 ? OpenFailureOf(errno, false) : Refusal(info, mode);
    if (failure != 0) {
        close(fd);
        return failure;
    }
    *handle = HandleOf(fd);
    return 0;
}

// Opens exactly this name by looking first: the check before open keeps
// devices and FIFOs from being opened, the check after it closes the race
// with a file swapped in between (a device swapped in just then is opened,
// and refused). Where links are refused, the look does not follow the name
// (lstat) and neither does the open (O_NOFOLLOW). O_NONBLOCK stays set: it
// changes nothing for a regular file, the only kind that passes.
int OpenAfterLooking(const char *name, PlatformOpenMode mode, PlatformLinkRule links, PlatformHandle *handle) {
    struct stat info;
    int looked = links == RefuseLinks ? lstat(name, &info) : stat(name, &info);
    if (looked != 0) return OpenFailureOf(errno, false);
    if (int refused = Refusal(info, mode)) return refused;
    int fd = open(name, OpenFlags(mode) | LinkFlag(links));
    if (fd < 0) return FailureOfOpen(errno, links);
    return KeepIfRegular(fd, mode, handle);
}

#if defined(__linux__)

// The process's own descriptors as names (/proc/self/fd), opened once, on
// the first open, as a path only; -1 where /proc is not the kernel's process
// file system (a chroot without it), and then every open looks first.
// "self" is the process that opened it: a child forked later (the text
// layer's tests fork) looks for its own again.
int DescriptorDirectory = -2;  // -2: not looked for yet

constexpr long ProcessFileSystem = 0x9fa0;  // PROC_SUPER_MAGIC

// In a forked child: the directory is the parent's. The child looks for its
// own at its first open; the registration below is inherited with the flag.
void ForgetDescriptorDirectory() {
    if (DescriptorDirectory >= 0) close(DescriptorDirectory);
    DescriptorDirectory = -2;
}

// The descriptor directory, or -1. Without a way to forget it in a forked
// child, which would look into its parent's descriptors, it is not used.
bool ForgottenInChildren = false;

int OpenDescriptorDirectory() {
    if (!ForgottenInChildren) ForgottenInChildren = pthread_atfork(nullptr, nullptr, ForgetDescriptorDirectory) == 0;
    if (!ForgottenInChildren) return -1;
    int fd = open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct statfs system;
    if (fstatfs(fd, &system) != 0 || system.f_type != ProcessFileSystem) {
        close(fd);
        return -1;
    }
    return fd;
}

// The name of descriptor fd in the descriptor directory, in decimal.
void DescriptorEntry(int fd, char (&entry)[16]) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + fd % 10);
        fd /= 10;
    } while (fd != 0);
    for (int i = 0; i < count; ++i) entry[i] = digits[count - 1 - i];
    entry[count] = '\0';
}

// Opens exactly this name without ever opening anything but a regular file:
// the name is opened as a path only (O_PATH), which opens no device and no
// FIFO and never waits; the file it reached is looked at; only a regular
// file is then opened for reading or writing, through that descriptor: its
// entry under /proc/self/fd leads to the very file looked at, whatever has
// taken the name meanwhile, so no second look is needed. Where links are
// refused, O_PATH | O_NOFOLLOW opens a symbolic link itself, and the look
// sees a link and refuses it.
int OpenThroughPath(int directory, const char *name, PlatformOpenMode mode, PlatformLinkRule links,
                    PlatformHandle *handle) {
    int path = open(name, O_PATH | O_CLOEXEC | LinkFlag(links));
    if (path < 0) return FailureOfOpen(errno, links);
    struct stat info;
    int failure = fstat(path, &info) != 0 ? OpenFailureOf(errno, false) : Refusal(info, mode);
    if (failure == 0) {
        char entry[16];
        DescriptorEntry(path, entry);
        int fd = openat(directory, entry, OpenFlags(mode));
        if (fd < 0) failure = OpenFailureOf(errno, false);
        else *handle = HandleOf(fd);
    }
    close(path);
    return failure;
}

int OpenExact(const char *name, PlatformOpenMode mode, PlatformLinkRule links, PlatformHandle *handle) {
    if (DescriptorDirectory == -2) DescriptorDirectory = OpenDescriptorDirectory();
    if (DescriptorDirectory < 0) return OpenAfterLooking(name, mode, links, handle);
    return OpenThroughPath(DescriptorDirectory, name, mode, links, handle);
}

#else

int OpenExact(const char *name, PlatformOpenMode mode, PlatformLinkRule links, PlatformHandle *handle) {
    return OpenAfterLooking(name, mode, links, handle);
}

#endif

// A refused link fails as a missing file does.
int Reported(int failure) { return failure == LinkRefused ? 2 : failure; }

}  // namespace

int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformLinkRule links, PlatformHandle *handle) {
    int failure = OpenExact(name, mode, links, handle);
    if (failure != 2) return Reported(failure);
    failure = MissingFileFailure(name);
    if (failure != 2) return failure;
    char found[PATH_MAX];
    if (!FindIgnoringCase(name, found, sizeof found)) return 2;
    return Reported(OpenExact(found, mode, links, handle));
}
