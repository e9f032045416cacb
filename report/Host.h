// The few services of the operating system that the report needs beyond the
// C++ library: the command line and the path separators, reading one entry
// of a hostile directory without following a link and without ever waiting
// on a FIFO or device, telling directories apart, writing an output file
// whole or not at all, standard output and error byte for byte, and a broken
// pipe as a failed write. One file per host (HostPosix.cpp; on Windows
// HostWindows.cpp, with HostWindowsText.cpp and HostWindowsStreams.cpp),
// chosen by report/CMakeLists.txt.
//
// The report's texts of names and paths are the bytes the system uses on
// POSIX; on Windows they are UTF-8, converted to and from the system's
// wide-character names at these calls and nowhere else.
#pragma once

#include <cstddef>
#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

namespace report::host {

// The command line's arguments after the program's name, as the report's
// texts: argv's bytes on POSIX; on Windows the wide-character command line
// in UTF-8 (never the ANSI argv, whose look-alike letters would name other
// directories). False, with the complaint, for an argument that has no UTF-8
// form (a lone surrogate).
bool CommandLineArguments(int argc, char **argv, std::vector<std::string> &arguments, std::string &complaint);

// Whether a byte ends a directory's part of a path: '/' on POSIX, where a
// backslash is an ordinary byte of a name; '/' and '\' on Windows.
bool IsPathSeparator(char c);

// A path of the file system from the report's text of it, and back.
std::filesystem::path PathOf(const std::string &text);
std::string TextOf(const std::filesystem::path &path);

// Standard output and standard error, written byte for byte: nothing is
// translated (on Windows the CSV's CR LF stays CR LF, a table's LF stays LF),
// and a failed write (a closed pipe, a full disk) fails the stream. A
// Windows console gets the UTF-8 as the text it is.
std::streambuf &StandardOutput();
std::streambuf &StandardError();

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

// Every entry name of a directory, "." and ".." left out (on Windows, a name
// without a UTF-8 form too: it can be no grade file's). False, with the
// system's words in error, when it cannot be listed.
bool ListDirectory(const std::string &directory, std::vector<std::string> &names, std::string &error);

// A key that is the same for two paths exactly when they name the same
// existing file or directory (device and inode; on Windows the volume and
// file index), links followed; empty when the path names nothing.
std::string Identity(const std::string &path);

// A new file beside `target`, created exclusively under a temporary name
// and never through a link, that takes the name `target` in one step once
// it is whole: Commit makes its bytes durable and renames it. Until then,
// and on any failure (or when it is dropped uncommitted), `target` stays as
// it was and the temporary file is removed, also when the process is ended
// meanwhile by Ctrl-C, a hang-up or a termination (POSIX; the signal then
// ends it as before) or by Ctrl-C, Ctrl-Break or the console's closing
// (Windows; the process then ends as the system ends it, with status
// 0xC000013A). Once renamed, the directory is flushed where the system lets
// it be. Error() holds the system's words for the first failure.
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
