// Starting the checker as a child process in ways that Sandbox::Run cannot:
// with its standard output closed, on a device or on a pipe nobody reads,
// under a file size limit, several at once, or with a signal sent while it
// runs. Every wait has a deadline, so a checker that hangs fails the test
// instead of stopping the suite.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/Sandbox.h"

enum class StdOutTo {
    Pipe,        // a pipe that the test reads
    DevFull,     // /dev/full: every write fails with "no space"
    ClosedPipe,  // a pipe whose read end is closed before the checker starts
    Closed,      // descriptor 1 closed: the first file opened would take it
};

// How the child finds SIGINT when the checker starts.
enum class InterruptAtStart {
    Default,  // the default action, as an interactive shell starts a program
    Ignored,  // ignored, as for a background job or under nohup
    Blocked,  // at its default action, but blocked in the signal mask
};

struct SpawnOptions {
    std::string Program;
    std::string Argv0;      // empty: Program
    std::vector<std::string> Arguments;  // after the program's name; the checker takes none
    std::string Directory;  // the current directory of the child
    StdOutTo Output = StdOutTo::Pipe;
    long FileSizeLimit = -1;  // RLIMIT_FSIZE in bytes; -1 leaves the limit as it is
    InterruptAtStart Interrupt = InterruptAtStart::Default;
    // Pipe only: fill the pipe before the child starts, so that its first
    // write waits until the test reads; and hand it over non-blocking.
    bool FillPipe = false;
    bool NonBlockingStdOut = false;
    // The child stops itself (SIGSTOP) just before it starts the program, and
    // Spawn returns once it has stopped; Resume lets it go on. The program
    // then runs under the number that Child::Pid holds, so that a test can
    // place files named after it first. POSIX program only: under Wine the
    // Windows program has a process number of Wine's own.
    bool StopBeforeStart = false;
};

// A started child. The child gets an empty environment, the Arguments only, every
// signal at its default action and none blocked (unless Interrupt says
// otherwise for SIGINT).
struct Child {
    pid_t Pid = -1;
    int StdOutFd = -1;  // the read end of the pipe, -1 when Output is not Pipe
    std::string StdOut; // what has been read so far
    size_t Filler = 0;  // bytes of 'f' put in the pipe before the start (FillPipe)
};

// True once the child sleeps (state S of /proc/<pid>/stat) on two looks
// 50 ms apart, within seconds: a checker whose output is full waits so. The
// Windows program under Wine: once a thread of it is blocked writing to a
// pipe. False at once when the child has ended.
bool WaitUntilAsleep(const Child &child, double seconds);

Child Spawn(const SpawnOptions &options);

// Lets a child spawned with StopBeforeStart start its program.
void Resume(const Child &child);

// The options for the checker of a sandbox, started from directory (default:
// the sandbox's contestant directory) through its full path.
SpawnOptions CheckerIn(const Sandbox &box, const std::string &directory = "");

// Reads standard output until it holds marker or ends; false when neither
// happened within seconds.
bool ReadUntil(Child &child, const std::string &marker, double seconds);

struct ChildEnd {
    CheckerRun Run;
    bool TimedOut = false;  // killed after the deadline
    int Signal = 0;         // the signal that ended it, when Run.Signalled
};

// Reads the rest of standard output and waits for the child to end; a child
// still running after seconds is killed and reported as TimedOut.
ChildEnd WaitFor(Child &child, double seconds);
