// The report's host services on Windows (see Host.h). A Windows directory
// holds no FIFOs or device entries; a symbolic link or junction is a reparse
// point, refused as a link. The file system matches names without regard to
// case, so two names that differ only in case cannot both exist.
#include "report/Host.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

namespace report::host {

namespace fs = std::filesystem;

namespace {

// A read that failed so.
FileRead Fault(ReadFault fault, std::string detail = "") {
    FileRead read;
    read.Fault = fault;
    read.Detail = std::move(detail);
    return read;
}

// The system's words for an error number.
std::string SystemWords(DWORD error) {
    // Starts empty, so an error number without a system text gives empty words. Inserts are
    // ignored because no arguments are passed for the placeholders some messages contain.
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                   nullptr);
    // System messages end in a line break, which would split the line that quotes them.
    std::string words = text;
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ')) words.pop_back();
    return words;
}

// Reads a disk file whole, checked on the open handle, at most cap + 1 bytes.
FileRead ReadPath(const std::string &path, std::size_t cap, bool refuseLinks) {
    // This look by name only sorts out missing entries and links early; what the name stands for
    // may change before the open, so the kind is checked again on the handle.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Fault(ReadFault::Missing);
        if (error == ERROR_ACCESS_DENIED) return Fault(ReadFault::PermissionDenied);
        return Fault(ReadFault::Failed, SystemWords(error));
    }
    if (refuseLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return Fault(ReadFault::Link);
    // With refuseLinks the open yields the reparse point itself instead of its target, so a link
    // swapped in after the look above still shows in the handle's attributes. The backup flag lets
    // a directory open too, which is then reported as one rather than as a denied access.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (refuseLinks ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A file that another process holds without sharing exists but cannot be opened now, so it
        // counts as denied.
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) return Fault(ReadFault::PermissionDenied);
        return Fault(ReadFault::Failed, SystemWords(error));
    }
    FileRead read;
    // Zeroed because a handle that is not a disk file skips the query below, and Kind then reads
    // the attributes as they stand here.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        read.Fault = ReadFault::NotRegular;
        read.Kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "a directory" : "a device";
    } else if (refuseLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        read.Fault = ReadFault::Link;
    } else {
        // The size comes in two 32-bit halves: high 1 and low 0 mean 4294967296 bytes.
        const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        if (size > cap) {
            read.Fault = ReadFault::TooLarge;
            read.Size = size;
        } else {
            // The extra byte reveals a file that grew after the size check: with a cap of 100,
            // reading 101 bytes proves it too large, and Size is then 101, however long the file
            // has become.
            read.Bytes.resize(cap + 1);
            std::size_t got = 0;
            DWORD n = 0;
            while (got < read.Bytes.size() &&
                   ReadFile(file, read.Bytes.data() + got, static_cast<DWORD>(read.Bytes.size() - got), &n, nullptr) &&
                   n > 0)
                got += n;
            if (got > cap) {
                read.Fault = ReadFault::TooLarge;
                read.Size = got;
                read.Bytes.clear();
            } else {
                read.Bytes.resize(got);
            }
        }
    }
    CloseHandle(file);
    return read;
}

// Tells apart the temporary files of one process.
std::atomic<unsigned> TemporaryCounter{0};

}  // namespace

FileRead ReadEntryNoFollow(const std::string &directory, const std::string &name, std::size_t cap) {
    return ReadPath((fs::path(directory) / name).string(), cap, true);
}

// Without refuseLinks the open goes through a link, so the checks on the handle apply to its
// target.
FileRead ReadUserFile(const std::string &path, std::size_t cap) { return ReadPath(path, cap, false); }

bool ListDirectory(const std::string &directory, std::vector<std::string> &names, std::string &error) {
    names.clear();
    std::error_code status;
    // The error-code overloads report a failure in status instead of throwing, both at the start
    // and midway. The iterator itself leaves out "." and "..".
    for (fs::directory_iterator it(directory, status), end; !status && it != end; it.increment(status))
        names.push_back(it->path().filename().string());
    // After a failure midway, names still holds the entries listed before it.
    if (status) {
        error = status.message();
        return false;
    }
    return true;
}

std::string Identity(const std::string &path) {
    std::error_code status;
    // Resolves links and relative parts, and fails when the path names nothing, which gives the
    // empty key.
    fs::path canonical = fs::canonical(path, status);
    if (status) return "";
    std::string key = canonical.string();
    // Folds a to z, so that "C:\Out" and "c:\out" give the same key.
    for (char &c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

Replacement::Replacement(const std::string &target)
    : target_(target),
      temporary_(target + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(TemporaryCounter++) +
                 ".tmp") {
    // CREATE_NEW fails if the name is already taken, so no existing file is overwritten. Share
    // mode 0 keeps others from opening the file until the handle is closed.
    HANDLE file =
        CreateFileA(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        error_ = SystemWords(GetLastError());
    else
        handle_ = reinterpret_cast<intptr_t>(file);
}

Replacement::~Replacement() { Discard(); }

// Closes before deleting, since the unshared handle would block the delete. Resetting handle_
// makes a second call do nothing, so the destructor may follow a failed Write or a Commit.
void Replacement::Discard() {
    if (handle_ < 0) return;
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
    DeleteFileA(temporary_.c_str());
    handle_ = -1;
}

bool Replacement::Write(const char *bytes, std::size_t size) {
    if (handle_ < 0 || !error_.empty()) return false;
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_));
    std::size_t done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!WriteFile(file, bytes + done, static_cast<DWORD>(size - done), &n, nullptr) || n == 0) {
            // Taken before Discard, whose own system calls may replace the last error.
            error_ = SystemWords(GetLastError());
            Discard();
            return false;
        }
        done += n;
    }
    return true;
}

// The order matters: flush the bytes, close the handle, then rename. The target thus never gets
// the name of a file not yet flushed, and the unshared handle no longer blocks the move.
bool Replacement::Commit() {
    if (handle_ < 0 || !error_.empty()) return false;
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_));
    if (!FlushFileBuffers(file)) {
        error_ = SystemWords(GetLastError());
        Discard();
        return false;
    }
    CloseHandle(file);
    // From here the destructor has nothing to discard, so a failed rename must delete the
    // temporary file itself.
    handle_ = -1;
    if (!MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error_ = SystemWords(GetLastError());
        DeleteFileA(temporary_.c_str());
        return false;
    }
    return true;
}

// Windows has no SIGPIPE; writing to a pipe without a reader already fails with an error.
void TreatBrokenPipeAsFailure() {}

}  // namespace report::host
