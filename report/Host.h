// The few services of the operating system that the report needs beyond the
// C++ library: reading one entry of a hostile directory without following a
// link and without ever waiting on a FIFO or device, telling directories
// apart, writing an output file whole or not at all, and a broken pipe as a
// failed write. One file per host (HostPosix.cpp, HostWindows.cpp), chosen by
// report/CMakeLists.txt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace report::host {

// What became of reading a file. Only None carries bytes.
enum class ReadFault {
    None,
    Missing,           // no entry of that name
    Link,              // the entry is a symbolic link (or another reparse point)
    NotRegular,        // a directory, FIFO, device or socket: Kind says which
    PermissionDenied,  // the entry exists but may not be opened
    TooLarge,          // more than the cap: Size says how large
    Failed,            // any other failure: Detail says what
};

struct FileRead {
    ReadFault Fault = ReadFault::None;
    std::string Bytes;   // the whole file, when Fault is None
    std::string Kind;    // NotRegular: "a directory", "a FIFO", "a device", "a socket"
    std::string Detail;  // Failed: the system's words
    unsigned long long Size = 0;  // TooLarge: the file's size
    bool OfDirectory = false;     // the fault is the directory's, not the entry's
};

// Reads the entry `name` of `directory`, at most `cap` bytes of it. The
// entry itself is never followed when it is a link, opening it never waits
// (a FIFO without a writer, a device), and the kind is checked on the open
// file, so nothing swapped in between a look and the open is believed.
FileRead ReadEntryNoFollow(const std::string &directory, const std::string &name, std::size_t cap);

// Reads a file named by a path that the user gave (links followed), with the
// same care for FIFOs, devices and the cap.
FileRead ReadUserFile(const std::string &path, std::size_t cap);

// Every entry name of a directory, "." and ".." left out. False, with the
// system's words in error, when it cannot be listed.
bool ListDirectory(const std::string &directory, std::vector<std::string> &names, std::string &error);

// A key that is the same for two paths exactly when they name the same
// existing file or directory; empty when the path names nothing.
std::string Identity(const std::string &path);

// A new file beside `target`, created exclusively under a temporary name
// and never through a link, that takes the name `target` in one step once
// it is whole: Commit makes its bytes durable and renames it. Until then,
// and on any failure (or when it is dropped uncommitted), `target` stays as
// it was and the temporary file is removed, also when the process is ended
// meanwhile by Ctrl-C, a hang-up or a termination (on POSIX; the signal then
// ends it as before). Error() holds the system's words for the first failure.
class Replacement {
public:
    explicit Replacement(const std::string &target);
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    bool Write(const char *bytes, std::size_t size);
    bool Commit();
    const std::string &Error() const { return error_; }

private:
    void Discard();
    std::string target_;
    std::string temporary_;
    std::string error_;
    long long handle_ = -1;  // the host's own, -1 when none
};

// A write to a pipe nobody reads fails with an error instead of ending the
// process by a signal.
void TreatBrokenPipeAsFailure();

}  // namespace report::host
