// The host layer on POSIX systems (Linux first).
#include "platform/Platform.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void (*InterruptHandler)() = nullptr;

void OnSignal(int) {
    if (InterruptHandler != nullptr) InterruptHandler();
    _exit(255);
}

// The failure number of a host error, by the table in the README.
int FailureOf(int error) {
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case ETXTBSY:
    case EISDIR: case ENXIO: case ENODEV: return 5;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;
    case EIO: return 162;
    default: return PlatformOtherFailure;
    }
}

// An open fails for one of four reasons only. Creating meets "no such file"
// only where a directory is missing; a name that cannot be resolved counts as
// missing for reading and as refused for creating; anything else unlisted is
// access denied.
int OpenFailureOf(int error, PlatformOpenMode mode) {
    bool creating = mode == CreateForWriting;
    if (error == ENOENT && creating) return 3;
    if (error == ELOOP || error == ENAMETOOLONG) return creating ? 5 : 2;
    int failure = FailureOf(error);
    return failure == 2 || failure == 3 || failure == 4 ? failure : 5;
}

bool NobodyMayWrite(const struct stat &info) { return (info.st_mode & 0222) == 0; }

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
    switch (mode) {
    case OpenExistingForReading: return O_RDONLY | always;
    case OpenExistingForUpdate: return O_RDWR | always;
    case CreateForWriting: return O_WRONLY | O_CREAT | O_NOFOLLOW | always;
    }
    return O_RDONLY | always;
}

// The file a name stands for. A file being created is looked at without
// following a symbolic link: the contestant's directory is not to be trusted,
// and a link planted under the grade file's name must not redirect the write.
bool Exists(const char *name, PlatformOpenMode mode, struct stat *info) {
    if (mode == CreateForWriting) return lstat(name, info) == 0;
    return stat(name, info) == 0;
}

// Opens exactly this name. The check before open keeps devices and FIFOs
// from being opened at all; the check after it closes the race with a
// file swapped in between.
int OpenExact(const char *name, PlatformOpenMode mode, PlatformHandle *handle) {
    struct stat info;
    bool existed = Exists(name, mode, &info);
    if (existed) {
        if (int refused = Refusal(info, mode)) return refused;
    } else if (mode != CreateForWriting || errno != ENOENT) {
        return OpenFailureOf(errno, mode);
    }
    int fd = open(name, OpenFlags(mode), 0666);
    if (fd < 0) return OpenFailureOf(errno, mode);
    int failure = 0;
    if (fstat(fd, &info) != 0) failure = OpenFailureOf(errno, mode);
    // A file this open has just created is ours, whatever the umask left of
    // its write bits.
    else if (existed || !S_ISREG(info.st_mode)) failure = Refusal(info, mode);
    // Emptied only now, so that a refused file keeps its bytes.
    if (failure == 0 && mode == CreateForWriting && ftruncate(fd, 0) != 0) failure = OpenFailureOf(errno, mode);
    if (failure == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failure = OpenFailureOf(errno, mode);
    if (failure != 0) {
        close(fd);
        return failure;
    }
    *handle = fd;
    return 0;
}

// Length of the directory part of name, its last separator included.
int DirectoryLength(const char *name) {
    const char *last = strrchr(name, '/');
    return last == nullptr ? 0 : static_cast<int>(last - name) + 1;
}

// A missing file reports 2 only when its directory exists; otherwise 3.
int MissingFileFailure(const char *name) {
    int length = DirectoryLength(name);
    if (length == 0) return 2;
    char directory[PATH_MAX];
    if (length >= static_cast<int>(sizeof directory)) return 3;
    memcpy(directory, name, length);
    directory[length] = '\0';
    struct stat info;
    return stat(directory, &info) == 0 && S_ISDIR(info.st_mode) ? 2 : 3;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringAsciiCase(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
    return *a == *b;
}

// Finds the entry of name's directory whose name equals name's last part
// ignoring ASCII letter case, the lowest in byte order where there are
// several, and writes its path into found. False when there is none.
bool FindIgnoringCase(const char *name, char *found, int capacity) {
    int directoryLength = DirectoryLength(name);
    const char *lastPart = name + directoryLength;
    if (*lastPart == '\0' || directoryLength >= capacity) return false;
    memcpy(found, name, directoryLength);
    found[directoryLength] = '\0';
    DIR *directory = opendir(directoryLength == 0 ? "." : found);
    if (directory == nullptr) return false;
    char best[NAME_MAX + 1] = "";
    while (const struct dirent *entry = readdir(directory)) {
        if (!EqualIgnoringAsciiCase(entry->d_name, lastPart)) continue;
        size_t length = strlen(entry->d_name);
        if (length <= NAME_MAX && (best[0] == '\0' || strcmp(entry->d_name, best) < 0))
            memcpy(best, entry->d_name, length + 1);
    }
    closedir(directory);
    if (best[0] == '\0' || directoryLength + strlen(best) >= static_cast<size_t>(capacity)) return false;
    strcpy(found + directoryLength, best);
    return true;
}

// A descriptor 0..2 that the caller left closed would be taken by the first
// file opened, and console lines would land in it: /dev/null takes the place
// instead, read-only, so that writing a console line fails as it should.
void KeepStandardDescriptorsTaken() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            int opened = open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
}

}  // namespace

void PlatformStart(void (*onInterrupt)()) {
    KeepStandardDescriptorsTaken();
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    InterruptHandler = onInterrupt;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

int PlatformOwnPath(char *path, int capacity) {
    const char *started = reinterpret_cast<const char *>(getauxval(AT_EXECFN));
    if (started != nullptr) {
        int length = 0;
        while (length < capacity && started[length] != '\0') {
            path[length] = started[length];
            ++length;
        }
        return length;
    }
    ssize_t length = readlink("/proc/self/exe", path, capacity);
    return length < 0 ? 0 : static_cast<int>(length);
}

int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformHandle *handle) {
    int failure = OpenExact(name, mode, handle);
    if (failure != 2) return failure;
    failure = MissingFileFailure(name);
    if (failure != 2 || mode == CreateForWriting) return failure;
    char found[PATH_MAX];
    if (!FindIgnoringCase(name, found, sizeof found)) return 2;
    return OpenExact(found, mode, handle);
}

int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got) {
    for (;;) {
        ssize_t count = read(handle, buffer, capacity);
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
    while (count > 0) {
        ssize_t stored = write(handle, bytes, count);
        if (stored < 0 && errno == EINTR) continue;
        if (stored < 0) return FailureOf(errno);
        if (stored == 0) return 101;
        bytes += stored;
        count -= static_cast<int>(stored);
    }
    return 0;
}

int PlatformClose(PlatformHandle handle) {
    if (close(handle) == 0 || errno == EINTR) return 0;
    return FailureOf(errno);
}

void PlatformExit(int status) { _exit(status); }
