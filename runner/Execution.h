// One run of a contestant's program: started through the guard (inside the
// sandbox, or directly with --no-sandbox) in its own process group and its
// own control groups, with standard input, output and error on files that
// run-contest opened; watched until it ends, and ended at the time limit
// (CPU time of every process of the run where a CPU cgroup counts it), at a
// few times the limit in wall-clock time, or on the user's interrupt.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/Cgroups.h"

namespace runner {

// The limits of every run.
struct Limits {
    long double TimeSeconds = 1;  // the task's
    bool WallTime = false;        // --time=wall: measured and ended in wall-clock time
    std::uint64_t MemoryBytes = 256ull << 20;
    std::uint64_t OutputBytes = 64ull << 20;
    int Processes = 1;
};

// Wall-clock time a run may take, as a multiple of the time limit, for a
// program that sleeps or waits (and at least MinWallSeconds).
constexpr long double WallLimitFactor = 3;
constexpr long double MinWallSeconds = 1;

// Processes of the sandbox's own in a run's pids group: bwrap, its init in
// the new PID namespace and the guard.
constexpr int SandboxProcesses = 3;

// What to start for one run.
struct RunCommand {
    std::vector<std::string> Words;  // the sandbox's words (empty: none), then the guard's are added
    std::string Guard;               // the guard's path as the command names it
    std::string Program;             // the program's path as the guard sees it
    std::string Directory;           // the current directory (--no-sandbox: the working directory)
    std::string Input;               // the file on standard input ("/dev/null" for none)
    int InputFd = -1;                // in place of Input when not -1: a descriptor of the input, read from its start
    std::string Output;              // the file standard output goes to
    std::string Error;               // the file standard error goes to
    // The user and group the run starts as (-1: run-contest's own): run as
    // root, run-contest starts the sandbox as nobody, so that the run is no
    // one's but nobody's outside its namespaces either.
    int Uid = -1;
    int Gid = -1;
};

// Why a run was ended, or what it ran into.
enum class Cause { None, Time, Memory, Output, Processes };
const char *CauseName(Cause cause);  // "time", "memory", ...

// How one run went.
struct RunResult {
    enum class End {
        Exited,       // with Status
        Signalled,    // by Signal
        NotStarted,   // the program could not be started: StartError
        Interrupted,  // ended on the user's interrupt
        Lost,         // the guard gave no report (the program ended it)
    };
    End Ended = End::NotStarted;
    int Status = 0;
    int Signal = 0;
    int StartError = 0;
    bool EndedAtLimit = false;  // ended by run-contest or by the CPU limit, at the time limit
    Cause Why = Cause::None;
    std::int64_t CpuMicroseconds = 0;
    std::int64_t WallMicroseconds = 0;
    std::int64_t PeakMemoryKib = 0;
};

// Runs once. cgroup is the run's groups, made already (they may hold no
// controller); interrupted is polled. Sandbox setup failures show as
// NotStarted with StartError.
RunResult RunOnce(const RunCommand &command, const Limits &limits, RunCgroup &cgroup,
                  const std::atomic<bool> &interrupted);

}  // namespace runner
