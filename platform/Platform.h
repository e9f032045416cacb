// The host layer: the few services of the operating system that the checker
// needs, behind a narrow interface. Each host has one file of its own
// (PlatformPosix.cpp, PlatformWindows.cpp), chosen by the build; nothing above
// this folder knows which one runs, and no host type or constant appears here.
//
// Every call that can fail returns a failure number as the text layer stores
// it in its pending error code: 0 for success, otherwise one of
//   2 no such file, 3 a directory of the path is missing, 4 too many open
//   files, 5 access denied or not a regular file, 101 fewer bytes stored than
//   written, 162 device input/output error, PlatformOtherFailure otherwise.
// Nothing here knows about text files, lines or the run state.
#pragma once

#include <cstdint>

// A failure of a read, write or close that has no number of its own. The
// same on every host.
constexpr int PlatformOtherFailure = 199;

// An open host file. The value belongs to the host: the layers above keep it
// and hand it back, and never look inside.
struct PlatformHandle {
    intptr_t Value;
};

// The byte between a directory and a file name, as a one-byte text.
extern const char PlatformSeparator[];

enum PlatformOpenMode : uint8_t {
    OpenExistingForReading,  // an existing regular file, read only
    OpenExistingForUpdate    // an existing regular file, read and write; a
                             // read-only file fails with 5
};

// ---- The run ----------------------------------------------------------------

// Once, before anything else. Makes the host's failures come back as numbers
// rather than signals, sets real arithmetic to the 64-bit significand, and
// lets the user's interrupt end the run (see below) unless the program was
// started with the interrupt ignored.
void PlatformStart();

// The process's standard output, open for writing for the whole run.
PlatformHandle PlatformStandardOutput();

// The user's interrupt (Ctrl-C; Ctrl-Break on Windows) ends the process with
// status 255 wherever the run is, with two exceptions that keep every byte
// of standard output exact:
// - It never splits a write to standard output: a PlatformWrite to it that is
//   under way is finished first, each byte stored once. While standard output
//   does not take bytes, the interrupt waits a bounded time (well under a
//   second) for it; bytes it still cannot deliver then are the only loss.
// - After PlatformHoldInterrupt it no longer ends the run at all.
// A replacement file that is being written (see below) is removed before the
// process ends. The interrupt touches nothing of the layers above.
//
// PlatformHoldInterrupt: the run is ending under its own status. From here
// on the interrupt only cuts short the waiting for a standard output that
// does not drain, so that the run still ends; it changes neither the exit
// status nor the bytes. Called by the two ends of a run, before their last
// hand-over; nothing releases it, since PlatformExit follows.
void PlatformHoldInterrupt();

// Ends the process with the exit status. Nothing is flushed here; a
// replacement that was neither committed nor discarded is removed.
[[noreturn]] void PlatformExit(int status);

// ---- Files by name ---------------------------------------------------------

// The path through which the program was started, at most capacity bytes,
// into path; returns its length (0 where the host gives none).
int PlatformOwnPath(char *path, int capacity);

// Opens the NUL-terminated name, an existing regular file (the host's rules
// for letter case are in the README).
int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformHandle *handle);

// Reads at most capacity bytes; *got is 0 at the end of the file.
int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got);

// Writes all count bytes or fails (101 where fewer were stored). Standard
// output is waited for when it does not take bytes at once.
int PlatformWrite(PlatformHandle handle, const unsigned char *bytes, int count);

int PlatformClose(PlatformHandle handle);

// ---- Replacing a file in one step --------------------------------------------
// A file written this way is seen by a reader of its name either as it was
// or whole as written, never in between, and a failure leaves it as it was.

// Refuses, with 5, a name that exists and is not a regular file, is a
// symbolic link, or is read-only; then creates a new empty file under a
// temporary name of its own in the same directory, never through a link, and
// opens it for writing. The name itself is not touched yet. A few
// replacements may be under way at once (4 too many open files beyond that).
int PlatformCreateReplacement(const char *name, PlatformHandle *handle);

// Makes the written bytes durable, closes the file and gives it the name it
// was created for in one step, replacing the old file (whose permissions it
// keeps), then makes the new name durable. On failure the temporary file is
// removed and the name stays as it was.
int PlatformCommitReplacement(PlatformHandle handle);

// Closes and removes the replacement; the name stays as it was.
void PlatformDiscardReplacement(PlatformHandle handle);
