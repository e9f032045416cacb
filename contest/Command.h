// grade-contest: runs every task's checker in every contestant's directory,
// several at once, and writes each task's results as grade-report does. This
// header is its entry: RunContest takes the command line and goes through the
// whole grading of a contest, every task's checker in every contestant's
// directory, then every task's results.
//
// The folder owns finding the tasks (each with its contest file section,
// read by report_core as the checker reads it) and the contestants'
// directories and keeping checkers out of the test material (Layout.h),
// holding and locking each contestant's directory (Held.h), each run's
// private copy of the contestant's files and the one step that puts an
// accepted grade file in place (Workspace.h), its system calls (Host.h),
// running the checkers (Runner.h), what a run's end means (Outcome.h), the
// log, progress and summary (Progress.h), output that never holds up the
// runs (Writer.h), the results through report_core (Results.h), the test
// material checked before any run (MaterialCheck.h), the standings and the
// results files (Standings.h), the command line's options and usage
// (Options.h), the runs of a whole grading and the writing of its results
// (Grading.h), and the flow from the command line to the exit status
// (Command.h). It never parses a grade file itself, nor the contest file:
// that is report_core's and the checker's.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace contest {

constexpr int ExitAllGraded = 0;
constexpr int ExitSomeFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

// Runs the command with its arguments (the program name left out): the
// results tables to out, log lines, progress and complaints to err
// (errIsTerminal: redraw the progress line in place). Returns the exit
// status.
int RunContest(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err, bool errIsTerminal);

}  // namespace contest
