// The host layer: the few services of the operating system that the checker
// needs, behind a narrow interface so that each host gets one file of its own
// (PlatformPosix.cpp today; a Windows file can sit beside it).
//
// Every call that can fail returns a failure number as the text layer stores
// it in its pending error code: 0 for success, otherwise one of
//   2 no such file, 3 a directory of the path is missing, 4 too many open
//   files, 5 access denied or not a regular file, 101 fewer bytes stored than
//   written, 162 device input/output error, PlatformOtherFailure otherwise.
// Nothing here knows about text files, lines or the run state.
#pragma once

#include <cstdint>

// The byte between a directory and a file name.
constexpr char PlatformSeparator[] = "/";

// A failure of a read, write or close that has no number of its own.
constexpr int PlatformOtherFailure = 199;

// Handle of an open host file; PlatformStdOut is the process's standard output.
using PlatformHandle = int;
constexpr PlatformHandle PlatformStdOut = 1;

enum PlatformOpenMode : uint8_t {
    OpenExistingForReading,   // existing regular file, read only
    OpenExistingForUpdate,    // existing regular file, read and write; a file
                              // nobody may write fails with 5
    CreateForWriting          // create, or empty an existing regular file
};

// Once, before anything else: ignores SIGPIPE and SIGXFSZ (their failures come
// back as numbers) and routes the user's interrupt to onInterrupt, which must
// not return.
void PlatformStart(void (*onInterrupt)());

// The path through which the program was started, at most capacity bytes,
// into path; returns its length (0 where the host gives none).
int PlatformOwnPath(char *path, int capacity);

// Opens the NUL-terminated name. Existing files are first looked up by the
// exact name; where none exists, the last part of the name is matched against
// the directory's entries ignoring ASCII letter case (see the README).
int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformHandle *handle);

// Reads at most capacity bytes; *got is 0 at the end of the file.
int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got);

// Writes all count bytes or fails (101 where fewer were stored).
int PlatformWrite(PlatformHandle handle, const unsigned char *bytes, int count);

int PlatformClose(PlatformHandle handle);

// Ends the process with the exit status; nothing is flushed here.
[[noreturn]] void PlatformExit(int status);
