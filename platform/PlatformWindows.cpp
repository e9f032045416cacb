// The host layer on Windows (a native program built with MinGW-w64).
//
// Files are opened with CreateFileA exactly by the names composed above: the
// system matches names without regard to letter case, so there is no search
// of our own. Every file, standard output included, is read and written with
// ReadFile and WriteFile, byte for byte: no C runtime text mode ever sees a
// CR or an LF.
//
// The user's interrupt (Ctrl-C, Ctrl-Break) arrives as a console control
// event, and its handler runs on a thread of its own while the main thread
// goes on. Three things keep the two apart:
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
//   bytes of that write are the only loss.
// - A held run's handler ends nothing: it waits the same bounded time for a
//   console write under way, cancels the main thread's WriteFile if it still
//   has not returned (CancelSynchronousIo), and returns TRUE, so that the
//   main thread ends the run with its own status.
// Ctrl-C that the program's parent told it to ignore is never delivered to
// the handler (the system keeps that flag for the process); Ctrl-Break is.
#include "platform/Platform.h"

#include <windows.h>

#include "platform/ExtendedPrecision.h"

const char PlatformSeparator[] = "\\";

namespace {

constexpr DWORD InterruptWait = 500;  // milliseconds

// A replacement being written: its temporary name and the name it is to take.
// Live is set, inside HostLock, once the temporary file exists; the handler
// and PlatformExit remove the temporary file of every live entry.
struct Replacement {
    volatile LONG Live;
    HANDLE File;
    char TemporaryName[MAX_PATH];
    char FinalName[MAX_PATH];
};

constexpr int ReplacementLimit = 4;
Replacement Replacements[ReplacementLimit];

CRITICAL_SECTION HostLock;
HANDLE StdOut = INVALID_HANDLE_VALUE;
HANDLE MainThread = nullptr;
volatile LONG ConsoleWriteUnderWay = 0;

enum : LONG { Running, Interrupted, Held };
volatile LONG RunState = Running;

PlatformHandle HandleOf(HANDLE file) { return PlatformHandle{reinterpret_cast<intptr_t>(file)}; }
HANDLE FileOf(PlatformHandle handle) { return reinterpret_cast<HANDLE>(handle.Value); }

// The failure number of a system error, by the table in the README.
int FailureOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return 2;
    case ERROR_PATH_NOT_FOUND: return 3;
    case ERROR_TOO_MANY_OPEN_FILES: return 4;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return 5;
    case ERROR_HANDLE_DISK_FULL: case ERROR_DISK_FULL: case ERROR_FILE_TOO_LARGE: return 101;
    case ERROR_NOT_READY: case ERROR_CRC: case ERROR_SEEK: case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT: case ERROR_READ_FAULT: case ERROR_GEN_FAILURE: case ERROR_IO_DEVICE: return 162;
    default: return PlatformOtherFailure;
    }
}

// An open fails for one of four reasons only: a name the system cannot take
// counts as missing for reading and as refused for creating; anything else
// unlisted is access denied.
int OpenFailureOf(DWORD error, bool creating) {
    if (error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME || error == ERROR_FILENAME_EXCED_RANGE ||
        error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME)
        return creating ? 5 : 2;
    if (error == ERROR_FILE_NOT_FOUND && creating) return 3;
    int failure = FailureOf(error);
    return failure == 2 || failure == 3 || failure == 4 ? failure : 5;
}

// What the checker never opens: a directory, and for writing a file with the
// read-only attribute. The system refuses to write such a file too, but not
// everywhere (Wine running as root opens it), so the attribute decides here.
int Refusal(DWORD attributes, PlatformOpenMode mode) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 5;
    if (mode != OpenExistingForReading && (attributes & FILE_ATTRIBUTE_READONLY)) return 5;
    return 0;
}

// Checks the opened file itself, so that nothing swapped in after the first
// look gets through: a disk file only (not a console, pipe or device), with
// the attributes allowed for mode.
int RefusalOfOpened(HANDLE file, PlatformOpenMode mode) {
    if (GetFileType(file) != FILE_TYPE_DISK) return 5;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return OpenFailureOf(GetLastError(), false);
    return Refusal(info.dwFileAttributes, mode);
}

// Copies a NUL-terminated text into a fixed array; false when it does not fit.
bool CopyName(char *to, int capacity, const char *from) {
    int length = lstrlenA(from);
    if (length >= capacity) return false;
    CopyMemory(to, from, length + 1);
    return true;
}

// Appends text to the NUL-terminated to; false when it does not fit.
bool AppendText(char *to, int capacity, const char *text) {
    int length = lstrlenA(to);
    return CopyName(to + length, capacity - length, text);
}

// Appends n in decimal to the NUL-terminated to; false when it does not fit.
bool AppendNumber(char *to, int capacity, DWORD n) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    char text[16];
    for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    text[count] = '\0';
    return AppendText(to, capacity, text);
}

// Removes the temporary file of a live replacement. The file was created
// sharing deletion, so this works while the main thread still has it open:
// the name goes at once or when the process's handles close.
void RemoveReplacement(Replacement &replacement) {
    if (InterlockedExchange(&replacement.Live, 0) != 0) DeleteFileA(replacement.TemporaryName);
}

void RemoveEveryReplacement() {
    for (Replacement &replacement : Replacements) RemoveReplacement(replacement);
}

// Ends the process at once, like _exit: no static destructors, no C runtime
// buffers, no library detach code. Every byte was handed over with WriteFile.
[[noreturn]] void EndProcess(int status) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status));  // not reached: the process ends itself above
}

// Enters HostLock within InterruptWait; false when the main thread keeps it.
bool EnterHostLockSoon() {
    for (DWORD waited = 0; waited < InterruptWait; waited += 10) {
        if (TryEnterCriticalSection(&HostLock)) return true;
        Sleep(10);
    }
    return TryEnterCriticalSection(&HostLock) != FALSE;
}

// The main thread that finds the run interrupted stops here; the handler is
// ending the process.
[[noreturn]] void WaitToBeEnded() {
    for (;;) Sleep(INFINITE);
}

// The main thread's claim on the run's end: from here on the interrupt
// changes nothing, unless it came first.
void HoldOrGiveWay() {
    if (InterlockedCompareExchange(&RunState, Held, Running) == Interrupted) WaitToBeEnded();
}

BOOL WINAPI OnControlEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    LONG before = InterlockedCompareExchange(&RunState, Interrupted, Running);
    if (before == Interrupted) return TRUE;  // a second one: the first ends the run
    bool entered = EnterHostLockSoon();
    if (before == Running) {
        RemoveEveryReplacement();
        EndProcess(255);
    }
    if (entered)
        LeaveCriticalSection(&HostLock);
    else if (InterlockedCompareExchange(&ConsoleWriteUnderWay, 0, 0) != 0)
        CancelSynchronousIo(MainThread);
    return TRUE;
}

// Stores all count bytes with WriteFile; a write that stores nothing is a
// full disk.
int WriteAll(HANDLE file, const unsigned char *bytes, int count) {
    while (count > 0) {
        DWORD stored = 0;
        if (!WriteFile(file, bytes, static_cast<DWORD>(count), &stored, nullptr)) return FailureOf(GetLastError());
        if (stored == 0) return 101;
        bytes += stored;
        count -= static_cast<int>(stored);
    }
    return 0;
}

}  // namespace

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

void PlatformHoldInterrupt() { HoldOrGiveWay(); }

void PlatformExit(int status) {
    HoldOrGiveWay();
    RemoveEveryReplacement();
    EndProcess(status);
}

int PlatformOwnPath(char *path, int capacity) {
    char full[1024];
    DWORD length = GetModuleFileNameA(nullptr, full, sizeof full);
    if (length == 0) return 0;
    int count = length < static_cast<DWORD>(capacity) ? static_cast<int>(length) : capacity;
    CopyMemory(path, full, count);
    return count;
}

int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformHandle *handle) {
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) return OpenFailureOf(GetLastError(), false);
    if (int refused = Refusal(attributes, mode)) return refused;
    DWORD access = mode == OpenExistingForUpdate ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    HANDLE file = CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return OpenFailureOf(GetLastError(), false);
    if (int refused = RefusalOfOpened(file, mode)) {
        CloseHandle(file);
        return refused;
    }
    *handle = HandleOf(file);
    return 0;
}

int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got) {
    DWORD count = 0;
    if (ReadFile(FileOf(handle), buffer, static_cast<DWORD>(capacity), &count, nullptr)) {
        *got = static_cast<int>(count);
        return 0;
    }
    *got = 0;
    DWORD error = GetLastError();
    return error == ERROR_HANDLE_EOF ? 0 : FailureOf(error);
}

int PlatformWrite(PlatformHandle handle, const unsigned char *bytes, int count) {
    HANDLE file = FileOf(handle);
    if (file != StdOut) return WriteAll(file, bytes, count);
    EnterCriticalSection(&HostLock);
    if (InterlockedCompareExchange(&RunState, 0, 0) == Interrupted) {
        LeaveCriticalSection(&HostLock);
        WaitToBeEnded();
    }
    InterlockedExchange(&ConsoleWriteUnderWay, 1);
    int failure = WriteAll(file, bytes, count);
    InterlockedExchange(&ConsoleWriteUnderWay, 0);
    LeaveCriticalSection(&HostLock);
    return failure;
}

int PlatformClose(PlatformHandle handle) {
    if (CloseHandle(FileOf(handle))) return 0;
    return FailureOf(GetLastError());
}

// ---- Replacing a file in one step --------------------------------------------

namespace {

// What may not be replaced, in this order: a missing directory (3); a link
// or any other reparse point, dangling or not (5: the attributes are the
// name's own, not its target's); a directory or a device (5); a file with
// the read-only attribute (5). A name that does not exist is no refusal. The
// old file is never opened: a file that is open cannot be renamed over (on
// Windows unless it was opened sharing deletion, under Wine never), so a
// look of our own would fail another checker's rename of the same name. A
// file this user may not replace for other reasons (its access list) fails
// at the rename, with 5, and the temporary file goes.
int ReplacementRefusal(const char *name) {
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : OpenFailureOf(error, true);
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return 5;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)) return 5;
    return 0;
}

// Creates name's temporary file exclusively (CREATE_NEW never opens an
// existing name, a link included): the name, a dot, the process number, a
// dash, a counter and ".tmp", a form that no file of a task has.
int CreateTemporary(Replacement &replacement, const char *name) {
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        char *temporary = replacement.TemporaryName;
        if (!CopyName(temporary, MAX_PATH, name) || !AppendText(temporary, MAX_PATH, ".") ||
            !AppendNumber(temporary, MAX_PATH, GetCurrentProcessId()) || !AppendText(temporary, MAX_PATH, "-") ||
            !AppendNumber(temporary, MAX_PATH, attempt) || !AppendText(temporary, MAX_PATH, ".tmp"))
            return 5;
        HANDLE file = CreateFileA(replacement.TemporaryName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            replacement.File = file;
            InterlockedExchange(&replacement.Live, 1);
            return 0;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return OpenFailureOf(error, true);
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
        if (replacement.Live && replacement.File == FileOf(handle)) return &replacement;
    return nullptr;
}

// Renames the temporary file over the name. A file that is open cannot be
// replaced: while somebody has the old grade file open without sharing
// deletion (a results program reading it, a virus scanner, another
// checker's MoveFileExA, which under Wine opens the name exclusively), the
// rename is refused with 5 or 32. That lasts moments, so the rename is tried
// again for at most RenameWait before its failure counts.
constexpr DWORD RenameWait = 500;  // milliseconds

int MoveOverName(const Replacement &replacement) {
    for (DWORD waited = 0;; waited += 10) {
        if (MoveFileExA(replacement.TemporaryName, replacement.FinalName,
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || waited >= RenameWait)
            return FailureOf(error);
        Sleep(10);
    }
}

int CreateReplacement(const char *name, PlatformHandle *handle) {
    if (int refused = ReplacementRefusal(name)) return refused;
    Replacement *replacement = FreeReplacement();
    if (replacement == nullptr) return 4;
    if (!CopyName(replacement->FinalName, MAX_PATH, name)) return 5;
    if (int failure = CreateTemporary(*replacement, name)) return failure;
    *handle = HandleOf(replacement->File);
    return 0;
}

}  // namespace

int PlatformCreateReplacement(const char *name, PlatformHandle *handle) {
    EnterCriticalSection(&HostLock);
    int failure = CreateReplacement(name, handle);
    LeaveCriticalSection(&HostLock);
    return failure;
}

// The rename is the run's result: it is held first, so that a run whose
// grade took the name ends with its own status, never with 255.
int PlatformCommitReplacement(PlatformHandle handle) {
    Replacement *replacement = ReplacementOf(handle);
    if (replacement == nullptr) return PlatformOtherFailure;
    int failure = FlushFileBuffers(replacement->File) ? 0 : FailureOf(GetLastError());
    if (!CloseHandle(replacement->File) && failure == 0) failure = FailureOf(GetLastError());
    if (failure == 0) {
        HoldOrGiveWay();
        failure = MoveOverName(*replacement);
    }
    EnterCriticalSection(&HostLock);
    if (failure != 0)
        RemoveReplacement(*replacement);
    else
        InterlockedExchange(&replacement->Live, 0);
    LeaveCriticalSection(&HostLock);
    return failure;
}

void PlatformDiscardReplacement(PlatformHandle handle) {
    EnterCriticalSection(&HostLock);
    Replacement *replacement = ReplacementOf(handle);
    CloseHandle(FileOf(handle));
    if (replacement != nullptr) RemoveReplacement(*replacement);
    LeaveCriticalSection(&HostLock);
}
