// Replacing a file in one step on Windows (the contract is Platform.h's): a
// temporary file beside the name, created exclusively, flushed, moved over
// the name. The table of replacements under way is here too, so that the
// interrupt and the run's end remove each one.
#include "platform/windows/Host.h"

namespace Host {

volatile LONG CreationUnderWay = 0;

namespace {

// A replacement being written: its temporary name and the name it is to take.
// Live is set, inside HostLock, once the temporary file exists; the handler
// and PlatformExit remove the temporary file of every live entry.
struct Replacement {
    volatile LONG Live;
    HANDLE File;
    wchar_t TemporaryName[MAX_PATH];
    wchar_t FinalName[MAX_PATH];
};

constexpr int ReplacementLimit = 4;
Replacement Replacements[ReplacementLimit];

// Removes the temporary file of a live replacement. The file was created
// sharing deletion, so this works while the main thread still has it open:
// the name goes at once or when the process's handles close.
void RemoveReplacement(Replacement &replacement) {
    if (InterlockedExchange(&replacement.Live, 0) != 0) DeleteFileW(replacement.TemporaryName);
}

}  // namespace

void RemoveEveryReplacement() {
    for (Replacement &replacement : Replacements) RemoveReplacement(replacement);
}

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
int ReplacementRefusal(const wchar_t *name) {
    DWORD attributes = GetFileAttributesW(name);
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
int TryCreateTemporary(Replacement &replacement, const char *name) {
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        char temporary[MAX_PATH];
        if (!CopyName(temporary, MAX_PATH, name) || !AppendText(temporary, MAX_PATH, ".") ||
            !AppendNumber(temporary, MAX_PATH, GetCurrentProcessId()) || !AppendText(temporary, MAX_PATH, "-") ||
            !AppendNumber(temporary, MAX_PATH, attempt) || !AppendText(temporary, MAX_PATH, ".tmp") ||
            !WideName(temporary, replacement.TemporaryName, MAX_PATH))
            return 5;
        HANDLE file = CreateFileW(replacement.TemporaryName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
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

// The same, marked as under way for the interrupt's handler until the file
// is in the table (Live) or none was made.
int CreateTemporary(Replacement &replacement, const char *name) {
    InterlockedExchange(&CreationUnderWay, 1);
    int failure = TryCreateTemporary(replacement, name);
    InterlockedExchange(&CreationUnderWay, 0);
    return failure;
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
// checker's MoveFileExW, which under Wine opens the name exclusively), the
// rename is refused with 5 or 32. That lasts moments, so the rename is tried
// again for at most RenameWait before its failure counts.
// The wait is measured by the clock: a Sleep lasts a tick of the system's
// timer (often 15.6 ms), whatever it asks for.
constexpr ULONGLONG RenameWait = 500;  // milliseconds

int MoveOverName(const Replacement &replacement) {
    ULONGLONG start = GetTickCount64();
    for (;;) {
        if (MoveFileExW(replacement.TemporaryName, replacement.FinalName,
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || GetTickCount64() - start >= RenameWait)
            return FailureOf(error);
        Sleep(10);
    }
}

// Makes the new directory entry durable where the file system lets a
// directory be flushed: NTFS flushes a directory handle (one opened with
// FILE_FLAG_BACKUP_SEMANTICS and write access); FAT and network shares may
// refuse it. Its failure is not reported, as on POSIX: the name already
// holds the whole new file.
void FlushDirectoryOf(const wchar_t *name) {
    wchar_t directory[MAX_PATH] = L".";
    int split = lstrlenW(name);
    while (split > 0 && name[split - 1] != L'\\') --split;
    if (split > 0) {
        CopyMemory(directory, name, split * sizeof(wchar_t));
        // The root keeps its backslash ("C:\\"); any other directory loses it.
        int end = split > 1 && name[split - 2] != L':' ? split - 1 : split;
        directory[end] = L'\0';
    }
    HANDLE handle = CreateFileW(directory, GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(handle);
    CloseHandle(handle);
}

int CreateReplacement(const char *name, PlatformHandle *handle) {
    if (OwnPathLost) return 2;
    wchar_t wide[MAX_PATH];
    if (!WideName(name, wide, MAX_PATH)) return 5;
    if (int refused = ReplacementRefusal(wide)) return refused;
    Replacement *replacement = FreeReplacement();
    if (replacement == nullptr) return 4;
    CopyMemory(replacement->FinalName, wide, sizeof wide);
    if (int failure = CreateTemporary(*replacement, name)) return failure;
    *handle = HandleOf(replacement->File);
    return 0;
}

}  // namespace

}  // namespace Host

using namespace Host;

// An interrupted run starts no creation: the handler is ending it.
int PlatformCreateReplacement(const char *name, PlatformHandle *handle) {
    EnterCriticalSection(&HostLock);
    if (InterlockedCompareExchange(&RunState, 0, 0) == Interrupted) {
        LeaveCriticalSection(&HostLock);
        WaitToBeEnded();
    }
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
    if (failure == 0) FlushDirectoryOf(replacement->FinalName);
    return failure;
}

void PlatformDiscardReplacement(PlatformHandle handle) {
    EnterCriticalSection(&HostLock);
    Replacement *replacement = ReplacementOf(handle);
    CloseHandle(FileOf(handle));
    if (replacement != nullptr) RemoveReplacement(*replacement);
    LeaveCriticalSection(&HostLock);
}
