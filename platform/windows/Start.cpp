// The run's start and end on Windows (a native program built with MinGW-w64).
#include "platform/windows/Host.h"

#include "platform/ExtendedPrecision.h"

using namespace Host;

const char PlatformSeparator[] = "\\";

namespace Host {

// No static destructors, no C runtime buffers, no library detach code: every
// byte was handed over with WriteFile.
void EndProcess(int status) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status));  // not reached: the process ends itself above
}

}  // namespace Host

void PlatformStart() {
    UseExtendedPrecision();
    // A device that is not ready fails the operation instead of asking the user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    InitializeCriticalSection(&HostLock);
    StdOut = GetStdHandle(STD_OUTPUT_HANDLE);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &MainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

PlatformHandle PlatformStandardOutput() { return HandleOf(StdOut); }

void PlatformExit(int status) {
    HoldOrGiveWay();
    RemoveEveryReplacement();
    EndProcess(status);
}
