// The user's interrupt on POSIX hosts.
//
// How it meets standard output (Console.cpp). A write to standard output is
// published in ConsoleWrite (its bytes, their count, how many are stored) and
// runs with SIGINT blocked, in addition to whatever the caller blocked,
// except while it waits for the output to take bytes: that wait (pselect)
// lets SIGINT in under the caller's own mask, so a caller who blocked SIGINT
// keeps it blocked. So the handler can only ever run where the record is
// settled: between two writes, or in the wait. It then stores the rest of
// the write under way (bounded, see below), removes the replacements under
// way and ends the process with 255. Every byte is stored once: the bytes a
// write() stored are counted before SIGINT can come in again.
//
// Once the run is ending (PlatformHoldInterrupt) the handler only notes the
// interrupt and returns; the wait it broke, and every later wait, is then
// bounded the same way, and the run ends with its own status and last line.
//
// Bounded: a wait that sees no progress for InterruptPatience gives up, and
// all of them together stop after InterruptBudget. What could not be stored
// by then is the only loss.
#include "platform/posix/Host.h"

#include <cstring>
#include <ctime>
#include <poll.h>

namespace Host {

namespace {

constexpr int InterruptPatience = 250;  // milliseconds without progress
constexpr int InterruptBudget = 750;    // milliseconds from the interrupt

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

}  // namespace

long MillisecondsNow() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int BoundedWait(long start) {
    long left = start + InterruptBudget - MillisecondsNow();
    return left <= 0 ? 0 : left < InterruptPatience ? static_cast<int>(left) : InterruptPatience;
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

}  // namespace Host

void PlatformHoldInterrupt() { Host::RunEnding = 1; }
