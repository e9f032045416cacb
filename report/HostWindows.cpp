// The report's host services on Windows (see Host.h): files and
// directories, through the wide-character calls only. A Windows directory
// holds no FIFOs or device entries; a symbolic link or junction is a reparse
// point, refused as a link. The file system matches names without regard to
// case, so two names that differ only in case cannot both exist.
#include "report/Host.h"

#include <atomic>

#include "report/HostWindows.h"

namespace report::host {

namespace {

// A read that failed so.
FileRead Fault(ReadFault fault, std::string detail = "") {
    FileRead read;
    read.Fault = fault;
    read.Detail = std::move(detail);
    return read;
}

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (Valid()) CloseHandle(handle_);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// What a failed look or open means.
FileRead OpenFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME: return Fault(ReadFault::Missing);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return Fault(ReadFault::PermissionDenied);
        default: return Fault(ReadFault::Failed, SystemWords(error));
    }
}

// Reads an open disk file whole, at most cap + 1 bytes whatever it grows to
// meanwhile; a read that fails is a failed read, not the file's end.
FileRead ReadOpenFile(HANDLE file, unsigned long long size, std::size_t cap) {
    FileRead read;
    if (size > cap) {
        read.Fault = ReadFault::TooLarge;
        read.Size = size;
        return read;
    }
    read.Bytes.resize(cap + 1);
    std::size_t got = 0;
    while (got < read.Bytes.size()) {
        DWORD n = 0;
        if (!ReadFile(file, read.Bytes.data() + got, static_cast<DWORD>(read.Bytes.size() - got), &n, nullptr))
            return Fault(ReadFault::Failed, SystemWords(GetLastError()));
        if (n == 0) break;
        got += n;
    }
    if (got > cap) {
        read.Fault = ReadFault::TooLarge;
        read.Size = got;
        read.Bytes.clear();
        return read;
    }
    read.Bytes.resize(got);
    return read;
}

// Reads a disk file whole, its kind checked on the open handle (a name
// swapped between the look and the open is not believed).
FileRead ReadPath(const std::string &path, std::size_t cap, bool refuseLinks) {
    std::wstring wide;
    if (!WideOf(path, wide)) return Fault(ReadFault::Missing);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return OpenFailure(GetLastError());
    if (refuseLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return Fault(ReadFault::Link);
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | (refuseLinks ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            flags, nullptr));
    if (!file.Valid()) return OpenFailure(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        FileRead read = Fault(ReadFault::NotRegular);
        read.Kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "a directory" : "a device";
        return read;
    }
    if (refuseLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return Fault(ReadFault::Link);
    const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return ReadOpenFile(file.Get(), size, cap);
}

// An entry of a directory: one backslash between them, none after a
// separator or a drive ("C:" is the drive's current directory, not its root).
std::string EntryPath(const std::string &directory, const std::string &name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    return directory + (last == '\\' || last == '/' || last == ':' ? "" : "\\") + name;
}

// The directory part of a path, "." for a bare name; a drive's root keeps
// its backslash ("C:\").
std::string DirectoryOf(const std::string &path) {
    const std::size_t split = path.find_last_of("/\\");
    if (split == std::string::npos) return ".";
    if (split == 0 || path[split - 1] == ':') return path.substr(0, split + 1);
    return path.substr(0, split);
}

// Makes a rename durable where the file system lets a directory be flushed:
// NTFS flushes a directory handle opened with FILE_FLAG_BACKUP_SEMANTICS and
// write access; FAT and network shares may refuse it, and then nothing more
// is done (the name already holds the whole new file).
void FlushDirectoryOf(const std::string &path) {
    std::wstring wide;
    if (!WideOf(DirectoryOf(path), wide)) return;
    Handle directory(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (directory.Valid()) FlushFileBuffers(directory.Get());
}

// Tells apart the temporary files of one process.
std::atomic<unsigned> TemporaryCounter{0};

// The temporary file being written, for the interrupt, whose handler runs on
// a thread of its own: PendingLock is held while the file is created,
// renamed or removed, and while the handler removes it, so that the handler
// never removes a file that has already taken the target's name, and no file
// is made after it.
CRITICAL_SECTION PendingLock;
std::wstring PendingTemporary;  // empty when none is under way

// Ctrl-C, Ctrl-Break or the console's closing: removes the temporary file
// under way (it was created sharing deletion, so this works while it is
// open: it goes with the process's handles) and ends the process at once,
// with the status the system's own handling gives, still holding the lock.
// Nothing is flushed: an output that does not drain cannot hold the end.
BOOL WINAPI RemovePendingAndEnd(DWORD) {
    EnterCriticalSection(&PendingLock);
    if (!PendingTemporary.empty()) DeleteFileW(PendingTemporary.c_str());
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// Installs the handler once, before the first temporary file. A Ctrl-C that
// the caller ignored stays ignored: the system then calls no handler.
void RemoveTemporaryOnInterrupt() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    InitializeCriticalSection(&PendingLock);
    SetConsoleCtrlHandler(RemovePendingAndEnd, TRUE);
}

}  // namespace

FileRead ReadEntryNoFollow(const std::string &directory, const std::string &name, std::size_t cap) {
    return ReadPath(EntryPath(directory, name), cap, true);
}

// Without refuseLinks the open goes through a link, so the checks on the handle apply to its
// target.
FileRead ReadUserFile(const std::string &path, std::size_t cap) { return ReadPath(path, cap, false); }

bool ListDirectory(const std::string &directory, std::vector<std::string> &names, std::string &error) {
    names.clear();
    std::wstring pattern;
    if (!WideOf(EntryPath(directory, "*"), pattern)) {
        error = SystemWords(ERROR_INVALID_NAME);
        return false;
    }
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        error = SystemWords(GetLastError());
        return false;
    }
    DWORD failure = ERROR_NO_MORE_FILES;
    do {
        std::string name;
        if (Utf8Of(entry.cFileName, wcslen(entry.cFileName), name) && name != "." && name != "..")
            names.push_back(std::move(name));
    } while (FindNextFileW(search, &entry) || (failure = GetLastError()) != ERROR_NO_MORE_FILES);
    FindClose(search);
    if (failure != ERROR_NO_MORE_FILES) {
        error = SystemWords(failure);
        return false;
    }
    return true;
}

std::string Identity(const std::string &path) {
    std::wstring wide;
    if (!WideOf(path, wide)) return "";
    Handle file(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &info)) return "";
    return std::to_string(info.dwVolumeSerialNumber) + ":" +
           std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

Replacement::Replacement(const std::string &target)
    : target_(target),
      temporary_(target + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(TemporaryCounter++) +
                 ".tmp") {
    std::wstring wide;
    if (!WideOf(temporary_, wide)) {
        error_ = SystemWords(ERROR_INVALID_NAME);
        return;
    }
    RemoveTemporaryOnInterrupt();
    EnterCriticalSection(&PendingLock);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = SystemWords(GetLastError());
    } else {
        handle_ = reinterpret_cast<intptr_t>(file);
        PendingTemporary = wide;
    }
    LeaveCriticalSection(&PendingLock);
}

Replacement::~Replacement() { Discard(); }

void Replacement::Discard() {
    if (handle_ < 0) return;
    EnterCriticalSection(&PendingLock);
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
    DeleteFileW(PendingTemporary.c_str());
    PendingTemporary.clear();
    handle_ = -1;
    LeaveCriticalSection(&PendingLock);
}

bool Replacement::Write(const char *bytes, std::size_t size) {
    if (handle_ < 0 || !error_.empty()) return false;
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_));
    std::size_t done = 0;
    while (done < size) {
        DWORD n = 0;
        const DWORD chunk = size - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size - done);
        if (!WriteFile(file, bytes + done, chunk, &n, nullptr) || n == 0) {
            error_ = SystemWords(GetLastError());
            Discard();
            return false;
        }
        done += n;
    }
    return true;
}

bool Replacement::Commit() {
    if (handle_ < 0 || !error_.empty()) return false;
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_));
    if (!FlushFileBuffers(file)) {
        error_ = SystemWords(GetLastError());
        Discard();
        return false;
    }
    std::wstring target;
    if (!WideOf(target_, target)) {
        error_ = SystemWords(ERROR_INVALID_NAME);
        Discard();
        return false;
    }
    EnterCriticalSection(&PendingLock);
    bool renamed = CloseHandle(file);
    handle_ = -1;
    if (renamed) renamed = MoveFileExW(PendingTemporary.c_str(), target.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!renamed) {
        error_ = SystemWords(GetLastError());
        DeleteFileW(PendingTemporary.c_str());
    }
    PendingTemporary.clear();
    LeaveCriticalSection(&PendingLock);
    if (renamed) FlushDirectoryOf(target_);
    return renamed;
}

// Windows has no SIGPIPE; writing to a pipe without a reader already fails with an error.
void TreatBrokenPipeAsFailure() {}

}  // namespace report::host
