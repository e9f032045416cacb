// The host layer: the few services of the operating system that the checker
// needs, behind a narrow interface. Each host has a folder of its own
// (posix/, windows/), one file per concern in it (the list is at the top of
// its Host.h), chosen by the build; nothing above this folder knows which one
// runs, and no host type or constant appears here.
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

// Whether an open may go through a link. The organiser's files (the test
// directory's, and the program's own path) follow links; a contestant's file
// must be a regular file under the very name it is opened by.
enum PlatformLinkRule : uint8_t {
    FollowLinks,  // a symbolic link is followed to its target
    RefuseLinks   // the last part of the name must not be a symbolic link
                  // (Windows: any reparse point), whatever it points to,
                  // dangling or not; such a name fails with 2, as a missing
                  // file does, and no other letter case is looked for: the
                  // name exists. Links in the directory part are followed.
};

// What tells one file from another, whatever names reached it: two handles
// of the same file (two names of one file, a hard link) give equal
// identities, handles of different files different ones. POSIX: the device
// and the inode number; Windows: the volume's serial number and the file
// index.
struct PlatformFileIdentity {
    uint64_t Volume;
    uint64_t Index;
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
// into path; returns its length (0 where the host gives none). Names are
// bytes, on Windows of the ANSI code page; a path that cannot be written in
// them without a change of letters is given through its directory's short
// form, and where that fails too, none is given, and every PlatformOpen and
// PlatformCreateReplacement after it fails with 2: a look-alike path is never
// given, and no file of any directory is read.
int PlatformOwnPath(char *path, int capacity);

// Opens the NUL-terminated name, an existing regular file (the host's rules
// for letter case are in the README), through a link or not as links says.
int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformLinkRule links, PlatformHandle *handle);

// The identity of an open file (POSIX fstat, Windows
// GetFileInformationByHandle); a failure leaves identity as it was.
int PlatformIdentify(PlatformHandle handle, PlatformFileIdentity *identity);

// Reads at most capacity bytes; *got is 0 at the end of the file.
int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got);

// Writes all count bytes or fails (101 where fewer were stored). Standard
// output is waited for when it does not take bytes at once.
int PlatformWrite(PlatformHandle handle, const unsigned char *bytes, int count);

int PlatformClose(PlatformHandle handle);

// ---- Replacing a file in one step --------------------------------------------
// The grade file is written this way. A reader of its name sees the old file
// or the whole new one, never anything in between; a failure, or the user's
// interrupt before the rename, leaves the old file byte for byte and no
// temporary file. What every host keeps to:
//
// Refusals (PlatformCreateReplacement), in this order, before anything is
// created, the name looked at without following a link:
//   3  the directory part of the name is missing or is not a directory;
//   5  the name is a symbolic link (on Windows also any reparse point),
//      whatever it points to, or a dangling one;
//   5  the name is not a regular file (directory, FIFO, device, socket; on
//      Windows not a disk file);
//   5  the name is read-only (POSIX: no w bit for anybody, for the superuser
//      too; Windows: the read-only attribute), or this user may not write it.
// A name that does not exist is no refusal. The refused name is not touched.
//
// The temporary file: in the same directory, named <name>.<pid>-<n>.tmp,
// <name> as given, <pid> the process number in decimal, <n> the first of
// 0..99 that is free; created exclusively (POSIX O_CREAT | O_EXCL |
// O_NOFOLLOW, Windows CREATE_NEW), so never through a link and never over a
// file of another run, and open for writing whatever its permissions say.
// No task file can have that name: task files end in their extension (.exe,
// .st?, .ki?, .be?, .grd), and a name cut to its first 79 bytes is one of
// 79 bytes at most, while the temporary name is then longer. A failure to
// create it: 3 missing directory, 4 too many open files or no free entry in
// the host's table of replacements (at least 4), 5 anything else (a full
// disk or directory too: creating a file reports only these numbers).
// From the moment the temporary file can exist until it is renamed or
// removed, the interrupt and PlatformExit remove it.
//
// The commit (PlatformCommitReplacement), in this order:
//   1. the permission bits of the old file go to the new one (POSIX: fchmod
//      to its mode & 0777); without an old file the new one keeps what
//      creating gave it (POSIX: 0666 less the umask). Windows has nothing
//      to keep (a read-only old file was refused); the new file has the
//      attributes MoveFileExW leaves it;
//   2. the bytes are made durable (fsync, FlushFileBuffers) and the file is
//      closed;
//   3. the interrupt is held as PlatformHoldInterrupt holds it: the rename is
//      the run's result, and the run then ends with its own status;
//   4. the temporary file takes the name in one step, replacing the old file
//      (POSIX rename; Windows MoveFileExW with MOVEFILE_REPLACE_EXISTING |
//      MOVEFILE_WRITE_THROUGH);
//   5. the directory is synced (POSIX fsync; Windows FlushFileBuffers of a
//      handle of the directory, where the file system takes it). Its
//      failure is not reported: the name holds the whole new file already,
//      and a failure reported now would leave a changed file behind a
//      failed run.
// A failure in 1, 2 or 4 closes and removes the temporary file, leaves the
// name as it was and returns the host failure's number by the table at the
// top (101 no space, quota or file too large; 162 device input/output error;
// 5 access denied, not permitted, read-only file system, busy, sharing or
// lock violation; 2 or 3 for a name that went away; PlatformOtherFailure
// for anything else).
//
// The interrupt either comes before step 3, removes the temporary file and
// ends the run with 255, or after it and changes nothing. Where it runs on a
// thread of its own (the console control handler on Windows), the hold and
// the interrupt's removal exclude each other, under one lock, so that it
// never removes the temporary file, nor ends the run with 255, once the
// rename is under way.
//
// A run killed outright (SIGKILL, power loss) can leave one temporary file
// behind, never a changed name: after a crash the name holds the old file or
// the whole new one.

// Refuses or creates as above, and gives the temporary file's handle for
// PlatformWrite. The name itself is not touched.
int PlatformCreateReplacement(const char *name, PlatformHandle *handle);

// Commits as above; 0 when the name holds the new file.
int PlatformCommitReplacement(PlatformHandle handle);

// Closes and removes the temporary file; the name stays as it was.
void PlatformDiscardReplacement(PlatformHandle handle);
