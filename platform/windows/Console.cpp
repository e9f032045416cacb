// Writing standard output on Windows: one console line's whole WriteFile
// loop under HostLock, so that the interrupt's handler, once inside the lock,
// knows no write is under way (how the two meet: Interrupt.cpp).
#include "platform/windows/Host.h"

namespace Host {

HANDLE StdOut = INVALID_HANDLE_VALUE;
volatile LONG ConsoleWriteUnderWay = 0;

int WriteStandardOutput(const unsigned char *bytes, int count) {
    EnterCriticalSection(&HostLock);
    if (InterlockedCompareExchange(&RunState, 0, 0) == Interrupted) {
        LeaveCriticalSection(&HostLock);
        WaitToBeEnded();
    }
    InterlockedExchange(&ConsoleWriteUnderWay, 1);
    int failure = WriteAll(StdOut, bytes, count);
    InterlockedExchange(&ConsoleWriteUnderWay, 0);
    LeaveCriticalSection(&HostLock);
    return failure;
}

}  // namespace Host
