// Runs checkers as child processes, several at once, each in a directory of
// its own with standard input empty and its console (standard output and
// error) captured; ends a run that outlasts the time limit, with every
// process it started, also those that left its process group; and on the
// user's interrupt (SIGINT, SIGTERM, SIGHUP) starts nothing more, interrupts
// the running checkers and, when they do not end soon, kills them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace contest {

// How a started checker should run.
struct Launch {
    std::string Program;    // its path, also its argv[0]
    std::string Directory;  // its current directory
};

// How one run ended.
struct RunEnd {
    enum class How {
        Exited,       // by itself, with Status
        Signalled,    // by a signal it got from elsewhere, Signal
        TimedOut,     // killed after the time limit
        Interrupted,  // ended on the user's interrupt
        NotStarted,   // could not be started: StartError, at StartStep
    };
    How Ended = How::NotStarted;
    int Status = 0;
    int Signal = 0;
    int StartError = 0;
    std::string StartStep;   // the call that failed; empty for the start itself
    std::string Console;     // its first bytes of console output
    bool ConsoleCut = false; // more came than Console keeps
};

// Bytes of console output kept per run; the checker prints a few lines.
constexpr std::size_t MaxConsoleBytes = 4096;

struct PoolOptions {
    int Jobs = 1;
    double TimeLimitSeconds = 60;
    // After the interrupt, how long running checkers get to end by
    // themselves before they are killed.
    double GraceSeconds = 5;
};

// The caller's part: Prepare(i) gets job i ready and says what to start, or
// nothing when the job is already settled without a run; Finished(i, end)
// takes its end; Tick() is called about four times a second and after each
// end, for a progress display.
struct PoolCallbacks {
    std::function<std::optional<Launch>(std::size_t)> Prepare;
    std::function<void(std::size_t, const RunEnd &)> Finished;
    std::function<void()> Tick;
};

// Makes this process the reaper of whatever its checkers leave behind and
// installs the handlers of the interrupt and of SIGCHLD, without
// SA_RESTART, so that a blocking call returns at the signal. An interrupt
// that is ignored when the program starts (nohup, a background job) stays
// ignored. SIGPIPE is ignored, so that a closed output is a failed write.
// Call before RunJobs; returns a complaint, or an empty text.
std::string InstallSignalHandlers();

// True once the user has interrupted; Interrupts() counts them.
bool Interrupted();
int Interrupts();

// Descriptors: a checker gets at least ChildDescriptors (its standard three
// and the files it opens at once, with room to spare); grade-contest keeps
// ReservedDescriptors for itself and DescriptorsPerRun for each run: its
// console pipe, its contestant's directory held, and the workspace's share
// (Workspace.h): runs waiting to have their grade put in place, up to four a
// worker, each holding its copy and its contestant's directory, and the
// worker's own two files.
constexpr long ChildDescriptors = 32;
constexpr long ReservedDescriptors = 32;
constexpr long DescriptorsPerRun = 12;

// What the open-file limit allows.
struct DescriptorPlan {
    int Jobs = 1;           // checkers at once, at most the jobs asked for
    std::string Note;       // why fewer jobs than asked run; empty when as asked
    std::string Complaint;  // why nothing can run; empty when it can
};

// Raises the soft open-file limit towards the hard one as far as jobs runs
// at once need (the checkers inherit it), and bounds the jobs by what it
// then allows.
DescriptorPlan PlanDescriptors(int jobs);

// Runs jobs 0..count-1 in order, at most Jobs at once (a number that
// PlanDescriptors allows). Returns when every job has finished, or, after
// an interrupt, when every running one has ended; jobs not begun by then
// are never prepared. Whatever the checkers left running is killed by then.
void RunJobs(std::size_t count, const PoolOptions &options, const PoolCallbacks &callbacks);

}  // namespace contest
