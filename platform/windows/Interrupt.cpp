// The user's interrupt on Windows.
//
// The interrupt (Ctrl-C, Ctrl-Break) arrives as a console control event, and
// its handler runs on a thread of its own while the main thread goes on.
// Three things keep the two apart:
// - RunState, changed only by compare-and-exchange, decides once who ends the
//   run: the handler moves it from Running to Interrupted (it then ends the
//   process with 255), the main thread from Running to Held
//   (PlatformHoldInterrupt, and the grade file's rename, which is the run's
//   result). Whichever comes second gives way: a held run ignores the
//   interrupt; a main thread that finds the run interrupted, at its hold or
//   at its next console write, stops there and waits to be ended. So the
//   handler never removes the grade's temporary file, nor ends the run with
//   255, once the rename is under way, and no console line starts after the
//   interrupt.
// - HostLock, a critical section, is held by the main thread while it stores
//   a console line (the whole WriteFile loop of one hand-over) and while it
//   changes the table of replacements. The interrupted handler enters it,
//   waiting at most InterruptWait: once inside, no console write is under way
//   and the table stands still; it removes every replacement and ends the
//   process, writing nothing itself, so each byte of standard output is
//   stored once or not at all. When the wait runs out, the main thread is
//   stuck in a WriteFile on an output that does not drain (nothing else
//   holds the lock for long), the table is not being changed, and the
//   handler removes the replacements and ends the process all the same: the
//   bytes of that write are the only loss. The one other long holder is the
//   creation of a replacement (CreationUnderWay): the handler then waits for
//   it to return, at most CreationWait, before it removes the replacements,
//   so that a file created while it waited goes too; the main thread, once
//   the run is interrupted, starts no creation. Every wait is measured by
//   the clock.
// - A held run's handler ends nothing: it waits the same bounded time for a
//   console write under way, cancels the main thread's WriteFile if it still
//   has not returned (CancelSynchronousIo), and returns TRUE, so that the
//   main thread ends the run with its own status.
// Ctrl-C that the program's parent told it to ignore is never delivered to
// the handler (the system keeps that flag for the process); Ctrl-Break is.
#include "platform/windows/Host.h"

namespace Host {

CRITICAL_SECTION HostLock;
HANDLE MainThread = nullptr;
volatile LONG RunState = Running;

namespace {

constexpr ULONGLONG InterruptWait = 500;     // milliseconds, for the lock
constexpr ULONGLONG CreationWait = 10000;    // milliseconds, for a creation under way

// Enters HostLock within InterruptWait, by the clock (a Sleep lasts a tick of
// the system's timer, often 15.6 ms, whatever it asks for); false when the
// main thread keeps it.
bool EnterHostLockSoon() {
    ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < InterruptWait) {
        if (TryEnterCriticalSection(&HostLock)) return true;
        Sleep(1);
    }
    return TryEnterCriticalSection(&HostLock) != FALSE;
}

// The main thread keeps the lock past InterruptWait while it creates a
// replacement that takes long (a network share, a virus scanner): waits,
// by the clock and at most CreationWait, until the creation has returned,
// so that the file it made is in the table to be removed.
void AwaitCreation() {
    ULONGLONG start = GetTickCount64();
    while (InterlockedCompareExchange(&CreationUnderWay, 0, 0) != 0 && GetTickCount64() - start < CreationWait)
        Sleep(1);
}

}  // namespace

void WaitToBeEnded() {
    for (;;) Sleep(INFINITE);
}

void HoldOrGiveWay() {
    if (InterlockedCompareExchange(&RunState, Held, Running) == Interrupted) WaitToBeEnded();
}

BOOL WINAPI OnControlEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    LONG before = InterlockedCompareExchange(&RunState, Interrupted, Running);
    if (before == Interrupted) return TRUE;  // a second one: the first ends the run
    bool entered = EnterHostLockSoon();
    if (before == Running) {
        if (!entered) AwaitCreation();
        RemoveEveryReplacement();
        EndProcess(255);
    }
    if (entered)
        LeaveCriticalSection(&HostLock);
    else if (InterlockedCompareExchange(&ConsoleWriteUnderWay, 0, 0) != 0)
        CancelSynchronousIo(MainThread);
    return TRUE;
}

}  // namespace Host

void PlatformHoldInterrupt() { Host::HoldOrGiveWay(); }
