// The host layer on POSIX systems (Linux first).
#include "platform/Platform.h"

#include <atomic>
#include <cerrno>
#include <climits>  // PATH_MAX, NAME_MAX, PIPE_BUF
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/auxv.h>  // getauxval(AT_EXECFN): Linux only
#endif

#include "platform/ExtendedPrecision.h"

const char PlatformSeparator[] = "/";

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

void RemoveEveryReplacement() {
    for (Replacement &replacement : Replacements) RemoveReplacement(replacement);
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
int OpenFailureOf(int error, bool creating) {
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
    return (mode == OpenExistingForUpdate ? O_RDWR : O_RDONLY) | always;
}

PlatformHandle HandleOf(int fd) { return PlatformHandle{fd}; }
int DescriptorOf(PlatformHandle handle) { return static_cast<int>(handle.Value); }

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
// open gives the lowest free descriptor, and those below fd are taken by
// then, so the one opened is fd itself. Without /dev/null (a bare chroot)
// the run cannot start safely and ends at once, with the open's failure
// number as its status (2 where /dev/null is missing); there is nowhere to
// print anything.
void KeepStandardDescriptorsTaken() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && open("/dev/null", O_RDONLY) < 0)
            _exit(OpenFailureOf(errno, false));
}

// ---- Standard output and the user's interrupt ---------------------------------
//
// How the two meet. A write to standard output is published in ConsoleWrite
// (its bytes, their count, how many are stored) and runs with SIGINT blocked,
// in addition to whatever the caller blocked, except while it waits for the
// output to take bytes: that wait (pselect) lets SIGINT in under the caller's
// own mask, so a caller who blocked SIGINT keeps it blocked. So the handler
// can only ever run where the record is settled: between two writes, or in
// the wait. It then stores the rest of the write under way (bounded, see
// below), removes the replacements under way and ends the process with 255.
// Every byte is stored once: the bytes a write() stored are counted before
// SIGINT can come in again.
//
// Once the run is ending (PlatformHoldInterrupt) the handler only notes the
// interrupt and returns; the wait it broke, and every later wait, is then
// bounded the same way, and the run ends with its own status and last line.
//
// Bounded: a wait that sees no progress for InterruptPatience gives up, and
// all of them together stop after InterruptBudget. What could not be stored
// by then is the only loss.

constexpr int StdOutDescriptor = STDOUT_FILENO;
constexpr int InterruptPatience = 250;  // milliseconds without progress
constexpr int InterruptBudget = 750;    // milliseconds from the interrupt

// The standard-output write under way, for the handler. Set and advanced
// only while SIGINT is blocked.
struct ConsoleWrite {
    std::atomic<const unsigned char *> Bytes;
    volatile sig_atomic_t Count;
    volatile sig_atomic_t Stored;
    volatile sig_atomic_t UnderWay;
};
static_assert(std::atomic<const unsigned char *>::is_always_lock_free, "the handler reads the pointer lock-free");

ConsoleWrite Console;
volatile sig_atomic_t InterruptRouted;  // the handler is installed
volatile sig_atomic_t RunEnding;        // PlatformHoldInterrupt was called
volatile sig_atomic_t EndingInterrupted;  // an interrupt came after that
// Set once at start, before the handler is installed: a regular file never
// makes a write wait.
volatile sig_atomic_t StdOutNeverWaits;

// How many of count bytes one write() may take: at most PIPE_BUF where the
// output can be full, so that after "writable" a blocking pipe cannot block.
int ChunkOf(int count) { return StdOutNeverWaits || count < PIPE_BUF ? count : PIPE_BUF; }

enum StepResult { StepStored, StepAgain, StepFailed };

// One write() of the bytes from *stored on; advances *stored.
StepResult WriteStep(const unsigned char *bytes, int count, int *stored, int *failure) {
    ssize_t written = write(StdOutDescriptor, bytes + *stored, ChunkOf(count - *stored));
    if (written > 0) {
        *stored += static_cast<int>(written);
        return StepStored;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return StepAgain;
    *failure = written == 0 ? 101 : FailureOf(errno);
    return StepFailed;
}

long MillisecondsNow() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Milliseconds left of the budget that started at start, at most the
// patience of one wait.
int BoundedWait(long start) {
    long left = start + InterruptBudget - MillisecondsNow();
    return left <= 0 ? 0 : left < InterruptPatience ? static_cast<int>(left) : InterruptPatience;
}

// In the handler: stores the rest of the write under way, bounded.
void FinishConsoleWrite() {
    const unsigned char *bytes = Console.Bytes.load(std::memory_order_acquire);
    int count = Console.Count, stored = Console.Stored, failure = 0;
    long start = MillisecondsNow();
    while (stored < count) {
        int wait = BoundedWait(start);
        struct pollfd output = {StdOutDescriptor, POLLOUT, 0};
        if (wait == 0 || poll(&output, 1, wait) == 0) return;
        if (WriteStep(bytes, count, &stored, &failure) == StepFailed) return;
    }
}

void OnInterrupt(int) {
    if (RunEnding) {
        EndingInterrupted = 1;
        return;
    }
    if (Console.UnderWay) FinishConsoleWrite();
    RemoveEveryReplacement();
    _exit(255);
}

// An interrupt ignored on entry (a background job, nohup) stays ignored.
void RouteInterrupt() {
    struct sigaction action;
    if (sigaction(SIGINT, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) return;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGINT, &action, nullptr) == 0) InterruptRouted = 1;
}

enum WaitResult { WaitWritable, WaitBroken, WaitGaveUp };

// Waits until standard output takes bytes, with the caller's mask, so that
// SIGINT (unless the caller blocked it) can come in here and only here.
// After an interrupt at the run's end every wait is bounded; *start is when
// that bound began, 0 before.
WaitResult WaitForStdOut(const sigset_t *callerMask, long *start) {
    struct timespec bound, *timeout = nullptr;
    if (EndingInterrupted) {
        if (*start == 0) *start = MillisecondsNow();
        int wait = BoundedWait(*start);
        if (wait == 0) return WaitGaveUp;
        bound.tv_sec = wait / 1000;
        bound.tv_nsec = static_cast<long>(wait % 1000) * 1000000;
        timeout = &bound;
    }
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(StdOutDescriptor, &writable);
    int ready = pselect(StdOutDescriptor + 1, nullptr, &writable, nullptr, timeout, callerMask);
    if (ready > 0) return WaitWritable;
    if (ready == 0) return WaitGaveUp;
    // A broken wait is looked at again; any other failure is the write's to report.
    return errno == EINTR ? WaitBroken : WaitWritable;
}

// Writes to standard output as the interrupt's contract says: each byte is
// stored once, and a full or non-blocking output is waited for. A regular
// file costs one write; anything else one wait and one write per PIPE_BUF.
int WriteStandardOutput(const unsigned char *bytes, int count) {
    sigset_t interrupt, callerMask;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // Not routed: nothing runs on SIGINT, and the wait keeps the mask as it is.
    bool routed = InterruptRouted;
    if (routed) sigprocmask(SIG_BLOCK, &interrupt, &callerMask);
    const sigset_t *waitMask = routed ? &callerMask : nullptr;
    // Release: the bytes themselves are seen by the handler as written.
    Console.Bytes.store(bytes, std::memory_order_release);
    Console.Count = count;
    Console.Stored = 0;
    Console.UnderWay = 1;
    int stored = 0, failure = 0;
    long start = 0;
    bool mayWrite = StdOutNeverWaits;
    while (stored < count && failure == 0) {
        if (!mayWrite) {
            WaitResult waited = WaitForStdOut(waitMask, &start);
            if (waited == WaitGaveUp) failure = PlatformOtherFailure;
            if (waited != WaitWritable) continue;
        }
        StepResult step = WriteStep(bytes, count, &stored, &failure);
        Console.Stored = stored;
        mayWrite = StdOutNeverWaits && step == StepStored;
    }
    Console.UnderWay = 0;
    if (routed) sigprocmask(SIG_SETMASK, &callerMask, nullptr);
    return failure;
}

}  // namespace

void PlatformStart() {
    KeepStandardDescriptorsTaken();
    UseExtendedPrecision();
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    struct stat info;
    StdOutNeverWaits = fstat(StdOutDescriptor, &info) == 0 && S_ISREG(info.st_mode);
    RouteInterrupt();
}

PlatformHandle PlatformStandardOutput() { return HandleOf(StdOutDescriptor); }

void PlatformHoldInterrupt() { RunEnding = 1; }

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

int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformHandle *handle) {
    int failure = OpenExact(name, mode, handle);
    if (failure != 2) return failure;
    failure = MissingFileFailure(name);
    if (failure != 2) return failure;
    char found[PATH_MAX];
    if (!FindIgnoringCase(name, found, sizeof found)) return 2;
    return OpenExact(found, mode, handle);
}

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
        if (stored == 0) return 101;
        bytes += stored;
        count -= static_cast<int>(stored);
    }
    return 0;
}

int PlatformClose(PlatformHandle handle) {
    if (close(DescriptorOf(handle)) == 0 || errno == EINTR) return 0;
    return FailureOf(errno);
}

void PlatformExit(int status) {
    RemoveEveryReplacement();
    _exit(status);
}

// ---- Replacing a file in one step --------------------------------------------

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
