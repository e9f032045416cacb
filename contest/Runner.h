// Runs checkers as child processes, several at once, each in a directory of
// its own with standard input empty and its console (standard output and
// error) captured; ends a run that outlasts the time limit; and on the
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
        NotStarted,   // could not be started: StartError
    };
    How Ended = How::NotStarted;
    int Status = 0;
    int Signal = 0;
    int StartError = 0;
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

// Installs the handlers of the interrupt and of SIGCHLD; an interrupt that
// is ignored when the program starts (nohup, a background job) stays
// ignored. SIGPIPE is ignored, so that a closed output is a failed write.
// Call once, before RunJobs.
void InstallSignalHandlers();

// True once the user has interrupted.
bool Interrupted();

// Runs jobs 0..count-1 in order, at most Jobs at once (and no more than
// the limit of open files leaves room for). Returns when every
// job has finished, or, after an interrupt, when every running one has
// ended; jobs not begun by then are never prepared.
void RunJobs(std::size_t count, const PoolOptions &options, const PoolCallbacks &callbacks);

}  // namespace contest
