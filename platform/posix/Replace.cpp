// Replacing a file in one step on POSIX hosts (the contract is Platform.h's):
// a temporary file beside the name, created exclusively, synced, renamed
// over the name, the directory synced. The table of replacements under way
// is here too, so that the interrupt and the run's end remove each one.
#include "platform/posix/Host.h"

#include <cerrno>
#include <climits>  // PATH_MAX
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace Host {

namespace {

// A replacement being written: its temporary name, and the name it is to
// take. Live is set as the temporary file comes into being, with the names in
// place and the interrupt kept out, so that the interrupt and the run's end
// find every temporary file there is and remove it. It is an atomic so that
// the names written before it are seen by the handler too.
struct Replacement {
    std::atomic<int> Live;
    int Descriptor;
    char TemporaryName[PATH_MAX];
    char FinalName[PATH_MAX];
    mode_t KeptMode;
    bool KeepMode;
};

static_assert(std::atomic<int>::is_always_lock_free, "the interrupt handler reads Live");

constexpr int ReplacementLimit = 4;
Replacement Replacements[ReplacementLimit];

// The file goes before the mark: an interrupt in between removes it once
// more, which does no harm, where the other order could leave it behind.
void RemoveReplacement(Replacement &replacement) {
    if (replacement.Live) {
        unlink(replacement.TemporaryName);
        replacement.Live = 0;
    }
}

}  // namespace

void RemoveEveryReplacement() {
    for (Replacement &replacement : Replacements) RemoveReplacement(replacement);
}

namespace {

// What may not be replaced: a link, anything but a regular file, a file
// nobody may write or that this user may not write. Looked at without
// following a link, before anything is created.
int ReplacementRefusal(const char *name, bool *exists, struct stat *info) {
    *exists = lstat(name, info) == 0;
    if (!*exists) return errno == ENOENT ? 0 : OpenFailureOf(errno, true);
    if (S_ISLNK(info->st_mode) || !S_ISREG(info->st_mode) || NobodyMayWrite(*info)) return 5;
    if (access(name, W_OK) != 0) return OpenFailureOf(errno, true);
    return 0;
}

// The interrupt is kept out while a temporary file comes into being, so that
// it never finds a file that the table does not name yet. The caller's mask
// is restored afterwards; an interrupt that came meanwhile is delivered then
// and finds the file in the table.
sigset_t KeepInterruptOut() {
    sigset_t interrupt, before;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &before);
    return before;
}

void LetInterruptIn(const sigset_t &before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

// Creates name's temporary file exclusively, never through a link: the name,
// a dot, the process number, a dash, the first free counter 0..99 and
// ".tmp". No other checker running at the same time makes that name, and no
// name the checker opens is one: those end in a task file's extension, or
// are cut to 79 bytes, and then the grade file's name has 79 bytes already.
int CreateTemporary(Replacement &replacement, const char *name) {
    for (int counter = 0; counter < 100; ++counter) {
        int length = snprintf(replacement.TemporaryName, sizeof replacement.TemporaryName, "%s.%ld-%d.tmp", name,
                              static_cast<long>(getpid()), counter);
        if (length < 0 || length >= static_cast<int>(sizeof replacement.TemporaryName)) return 5;
        sigset_t before = KeepInterruptOut();
        int fd = open(replacement.TemporaryName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        int error = errno;
        if (fd >= 0) {
            replacement.Descriptor = fd;
            // The names are in place before the interrupt may read them.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            replacement.Live = 1;
        }
        LetInterruptIn(before);
        if (fd >= 0) return 0;
        if (error != EEXIST) return OpenFailureOf(error, true);
    }
    return 5;
}

Replacement *FreeReplacement() {
    for (Replacement &replacement : Replacements)
        if (!replacement.Live) return &replacement;
    return nullptr;
}

Replacement *ReplacementOf(PlatformHandle handle) {
    for (Replacement &replacement : Replacements)
        if (replacement.Live && replacement.Descriptor == DescriptorOf(handle)) return &replacement;
    return nullptr;
}

// Closes the temporary file; an interrupted close has closed it all the same.
int CloseTemporary(Replacement &replacement) {
    if (close(replacement.Descriptor) == 0 || errno == EINTR) return 0;
    return FailureOf(errno);
}

// Every byte and the permission bits on the device, and the file closed.
// The old file's permission bits go to the new one; a new name keeps what
// creating gave it (0666 less the umask).
int MakeTemporaryDurable(Replacement &replacement) {
    int failure = 0;
    if (replacement.KeepMode && fchmod(replacement.Descriptor, replacement.KeptMode) != 0) failure = FailureOf(errno);
    if (failure == 0 && fsync(replacement.Descriptor) != 0) failure = FailureOf(errno);
    int closed = CloseTemporary(replacement);
    return failure != 0 ? failure : closed;
}

// Makes the directory entry of name durable. Its failure is not reported:
// the name already holds the new file, whole, and a run that reported a
// failure now would leave a changed file behind it. The most it can cost is
// that a crash at once shows the old file again.
void SyncDirectoryOf(const char *name) {
    char directory[PATH_MAX] = ".";
    int length = DirectoryLength(name);
    if (length > 0 && length < static_cast<int>(sizeof directory)) {
        memcpy(directory, name, length);
        directory[length] = '\0';
    }
    int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

}  // namespace Host

using namespace Host;

int PlatformCreateReplacement(const char *name, PlatformHandle *handle) {
    bool exists = false;
    struct stat info{};
    if (int refused = ReplacementRefusal(name, &exists, &info)) return refused;
    Replacement *replacement = FreeReplacement();
    if (replacement == nullptr) return 4;
    if (strlen(name) >= sizeof replacement->FinalName) return 5;
    strcpy(replacement->FinalName, name);
    replacement->KeepMode = exists;
    replacement->KeptMode = info.st_mode & 0777;
    if (int failure = CreateTemporary(*replacement, name)) return failure;
    *handle = HandleOf(replacement->Descriptor);
    return 0;
}

// The rename is the run's result: from it on the interrupt is held, so that
// a run whose grade took the name ends with its own status, never with 255.
int PlatformCommitReplacement(PlatformHandle handle) {
    Replacement *replacement = ReplacementOf(handle);
    if (replacement == nullptr) return PlatformOtherFailure;
    int failure = MakeTemporaryDurable(*replacement);
    if (failure == 0) {
        PlatformHoldInterrupt();
        if (rename(replacement->TemporaryName, replacement->FinalName) != 0) failure = FailureOf(errno);
    }
    if (failure != 0) {
        RemoveReplacement(*replacement);
        return failure;
    }
    replacement->Live = 0;
    SyncDirectoryOf(replacement->FinalName);
    return 0;
}

void PlatformDiscardReplacement(PlatformHandle handle) {
    Replacement *replacement = ReplacementOf(handle);
    if (replacement == nullptr) {
        close(DescriptorOf(handle));
        return;
    }
    CloseTemporary(*replacement);
    RemoveReplacement(*replacement);
}
