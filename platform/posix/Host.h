// What the files of the POSIX host share, and nothing else: the failure
// numbers of host errors, the handle's descriptor, the replacements' table
// as the interrupt and the run's end see it, and the standard-output record
// that the console and the interrupt meet in. Platform.h is the interface;
// this header is for platform/posix/ only.
//
//   Start.cpp       the run's start and end, the standard descriptors
//   OwnPath.cpp     the program's own path
//   Open.cpp        opening an existing file by name
//   LetterCase.cpp  finding a name whose letter case differs
//   Files.cpp       read, write, close and identity of an open file
//   Console.cpp     writing standard output, each byte once
//   Interrupt.cpp   the user's interrupt
//   Replace.cpp     replacing a file in one step
//   Failures.cpp    the failure numbers of host errors
#pragma once

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Platform.h"

namespace Host {

// ---- Failures (Failures.cpp) ------------------------------------------------

// The failure number of a host error, by the table in the README.
int FailureOf(int error);

// An open fails for one of four reasons only. Creating meets "no such file"
// only where a directory is missing; a name that cannot be resolved counts as
// missing for reading and as refused for creating; anything else unlisted is
// access denied.
int OpenFailureOf(int error, bool creating);

// A DOS-style read-only file: no w bit for anybody.
inline bool NobodyMayWrite(const struct stat &info) { return (info.st_mode & 0222) == 0; }

inline PlatformHandle HandleOf(int fd) { return PlatformHandle{fd}; }
inline int DescriptorOf(PlatformHandle handle) { return static_cast<int>(handle.Value); }

// Length of the directory part of name, its last separator included
// (LetterCase.cpp).
int DirectoryLength(const char *name);

// A missing file reports 2 only when its directory exists; otherwise 3
// (LetterCase.cpp).
int MissingFileFailure(const char *name);

// Finds the entry of name's directory whose name equals name's last part
// ignoring ASCII letter case, the lowest in byte order where there are
// several, and writes its path into found. False when there is none
// (LetterCase.cpp).
bool FindIgnoringCase(const char *name, char *found, int capacity);

// ---- Replacements (Replace.cpp) ---------------------------------------------

// Removes the temporary file of every replacement under way: the interrupt
// and the run's end call it. Safe in a signal handler.
void RemoveEveryReplacement();

// ---- Standard output and the interrupt (Console.cpp, Interrupt.cpp) --------

constexpr int StdOutDescriptor = STDOUT_FILENO;

// The standard-output write under way, for the handler. Set and advanced
// only while SIGINT is blocked.
struct ConsoleWrite {
    std::atomic<const unsigned char *> Bytes;
    volatile sig_atomic_t Count;
    volatile sig_atomic_t Stored;
    volatile sig_atomic_t UnderWay;
};
static_assert(std::atomic<const unsigned char *>::is_always_lock_free, "the handler reads the pointer lock-free");

extern ConsoleWrite Console;
extern volatile sig_atomic_t InterruptRouted;    // the handler is installed
extern volatile sig_atomic_t RunEnding;          // PlatformHoldInterrupt was called
extern volatile sig_atomic_t EndingInterrupted;  // an interrupt came after that
// Set once at start, before the handler is installed: a regular file never
// makes a write wait.
extern volatile sig_atomic_t StdOutNeverWaits;

enum StepResult { StepStored, StepAgain, StepFailed };

// One write() of the bytes from *stored on; advances *stored (Console.cpp).
StepResult WriteStep(const unsigned char *bytes, int count, int *stored, int *failure);

// Writes to standard output as the interrupt's contract says (Console.cpp).
int WriteStandardOutput(const unsigned char *bytes, int count);

// Milliseconds of a clock that only goes forward (Interrupt.cpp).
long MillisecondsNow();

// Milliseconds left of the interrupt's budget that started at start, at most
// the patience of one wait (Interrupt.cpp).
int BoundedWait(long start);

// Installs the interrupt's handler unless the interrupt was ignored on entry
// (Interrupt.cpp).
void RouteInterrupt();

}  // namespace Host
