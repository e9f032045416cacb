// What run-contest tells the organiser while it runs, on standard error:
// the log lines of runs that did not simply end (the contestant's directory,
// the task and the test in front), a progress line (contest/ProgressLine.h:
// redrawn in place on a terminal, a plain line at each tenth of the runs
// otherwise) and the summary, the runs counted by how they ended. Safe to
// call from several threads.
#pragma once

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

#include "contest/ProgressLine.h"

namespace runner {

// How a run (one test of one task of one contestant) counts in the summary.
enum class Kind {
    EndedWithZero,  // exited with 0
    OtherExit,      // exited with another status
    Crashed,        // ended by a signal, not at a limit
    Time,           // ended at, or ran over, the time limit
    Memory,         // ran into the memory limit
    Output,         // ran into the output limit
    Processes,      // ran into the process limit
    NoProgram,      // no program file: nothing run, nothing written
    BadProgram,     // a program file that cannot be run: a failure
    NotRun,         // the run could not be made or its files not written: a failure
};
constexpr int Kinds = 10;

// The summary's words for a kind.
const char *KindName(Kind kind);
// True for the kinds that make the exit status 1.
bool IsFailure(Kind kind);

class Progress {
public:
    Progress(std::ostream &err, bool terminal, std::size_t total);
    void Line(const std::string &text);
    void Count(Kind kind, std::size_t runs = 1);
    void Tick();
    // The summary; how names the sandbox and the limits.
    void Summary(std::size_t tasks, std::size_t contestants, bool interrupted, const std::string &how);
    std::size_t Failed() const;

private:
    mutable std::mutex lock_;
    std::ostream &err_;
    std::size_t byKind_[Kinds] = {};
    contest::ProgressLine line_;
};

}  // namespace runner
