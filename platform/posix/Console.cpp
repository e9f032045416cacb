// Writing standard output on POSIX hosts, each byte stored once, in step
// with the user's interrupt (how the two meet: Interrupt.cpp).
#include "platform/posix/Host.h"

#include <cerrno>
#include <climits>  // PIPE_BUF
#include <sys/select.h>
#include <ctime>

namespace Host {

ConsoleWrite Console;
volatile sig_atomic_t InterruptRouted;
volatile sig_atomic_t RunEnding;
volatile sig_atomic_t EndingInterrupted;
volatile sig_atomic_t StdOutNeverWaits;

namespace {

// How many of count bytes one write() may take: at most PIPE_BUF where the
// output can be full, so that after "writable" a blocking pipe cannot block.
int ChunkOf(int count) { return StdOutNeverWaits || count < PIPE_BUF ? count : PIPE_BUF; }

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

}  // namespace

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

// Each byte is stored once, and a full or non-blocking output is waited for.
// A regular file costs one write; anything else one wait and one write per
// PIPE_BUF.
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

}  // namespace Host
