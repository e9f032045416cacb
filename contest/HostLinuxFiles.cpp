// The Linux host of grade-contest's files: each function the system calls
// it names (contest/Host.h).
#include "contest/Host.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>     // FICLONE
#include <linux/magic.h>  // TMPFS_MAGIC
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace contest::host {

// ---- Files ----

namespace {

// 0 when a call succeeded, else its errno.
int Result(int returned) { return returned < 0 ? errno : 0; }

// Writes every byte, resuming after an interruption or a short write.
int WriteAll(int fd, const char *bytes, std::size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
}

// Plain reads and writes from the start of from: the way that works on
// every file system.
int CopyByReading(int from, int to) {
    char block[65536];
    off_t at = 0;
    while (true) {
        ssize_t got = pread(from, block, sizeof block, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (int failure = WriteAll(to, block, static_cast<std::size_t>(got))) return failure;
        at += got;
    }
}

// copy_file_range from the start of from, until its end; EXDEV, EINVAL,
// ENOSYS or EOPNOTSUPP before the first byte mean the kernel cannot here,
// and ask for plain reads.
int CopyInKernel(int from, int to, bool &unsupported) {
    loff_t at = 0;
    unsupported = false;
    while (true) {
        ssize_t copied = copy_file_range(from, &at, to, nullptr, 1 << 30, 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied < 0) {
            const int failure = errno;
            unsupported = at == 0 && (failure == EXDEV || failure == EINVAL || failure == ENOSYS ||
                                      failure == EOPNOTSUPP);
            return failure;
        }
        if (copied == 0) return 0;
    }
}

// Without /proc: the entry opened without waiting and without following a
// link, kept only when it is the regular file looked at.
int OpenSameFile(int directory, const std::string &name, const struct stat &looked) {
    const int fd = openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == looked.st_dev &&
        opened.st_ino == looked.st_ino)
        return fd;
    close(fd);
    errno = ESTALE;
    return -1;
}

}  // namespace

int OpenDirectory(const std::string &path, int &fd) {
    fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return Result(fd);
}

int OpenDirectoryAt(int directory, const std::string &name, int &fd) {
    fd = openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return Result(fd);
}

int StatOpen(int fd, struct stat &info) { return Result(fstat(fd, &info)); }

int StatFollowingLinks(int directory, const std::string &name, struct stat &info) {
    return Result(fstatat(directory, name.c_str(), &info, 0));
}

int OpenIfRegular(int directory, const std::string &name, int &fd, struct stat &info) {
    fd = -1;
    const int path = openat(directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (path < 0) return errno;
    int failure = Result(fstat(path, &info));
    if (failure == 0 && S_ISREG(info.st_mode)) {
        fd = open(("/proc/self/fd/" + std::to_string(path)).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) fd = OpenSameFile(directory, name, info);
        failure = Result(fd);
    }
    close(path);
    return failure;
}

int CreateExclusive(int directory, const std::string &name, int &fd) {
    fd = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    return Result(fd);
}

int ListEntries(int directory, std::vector<std::string> &names) {
    // fdopendir takes the descriptor it is given: a fresh one of the same
    // directory, read from its start.
    int own = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return errno;
    DIR *listing = fdopendir(own);
    if (!listing) {
        const int failure = errno;
        close(own);
        return failure;
    }
    errno = 0;
    while (const dirent *entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
        errno = 0;
    }
    const int failure = errno;
    closedir(listing);
    return failure;
}

int MakeDirectoryAt(int directory, const std::string &name, mode_t mode) {
    return Result(mkdirat(directory, name.c_str(), mode));
}

int MakeFifoAt(int directory, const std::string &name, mode_t mode) {
    return Result(mkfifoat(directory, name.c_str(), mode));
}

int MakeLinkAt(int directory, const std::string &name, const std::string &target) {
    return Result(symlinkat(target.c_str(), directory, name.c_str()));
}

int CopyContents(int from, int to) {
    if (ioctl(to, FICLONE, from) == 0) return 0;
    bool unsupported = false;
    const int failure = CopyInKernel(from, to, unsupported);
    return unsupported ? CopyByReading(from, to) : failure;
}

int SetMode(int fd, mode_t mode) { return Result(fchmod(fd, mode)); }

int Sync(int fd) { return Result(fsync(fd)); }

int RenameAt(int directory, const std::string &from, const std::string &to) {
    return Result(renameat(directory, from.c_str(), directory, to.c_str()));
}

int RemoveAt(int directory, const std::string &name) { return Result(unlinkat(directory, name.c_str(), 0)); }

int RemoveDirectoryAt(int directory, const std::string &name) {
    return Result(unlinkat(directory, name.c_str(), AT_REMOVEDIR));
}

int RemoveDirectory(const std::string &path) { return Result(rmdir(path.c_str())); }

int LockNoWait(int fd) {
    while (true) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

int MakePrivateDirectory(std::string &pattern) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return errno;
    pattern = name.data();
    return 0;
}

bool IsStickyMemoryDirectory(const std::string &path) {
    struct statfs system {};
    struct stat info {};
    return statfs(path.c_str(), &system) == 0 && system.f_type == TMPFS_MAGIC && lstat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
}

}  // namespace contest::host
