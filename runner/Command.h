// The command line of run-contest (see Usage in Command.cpp) and the whole
// run of a contest: every task's program in every contestant's directory on
// every test of the task.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace runner {

constexpr int ExitAllRan = 0;
constexpr int ExitSomeNotRun = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

// Runs the command with its arguments (the program name left out): help and
// version to out, log lines, progress, the summary and complaints to err
// (errIsTerminal: redraw the progress line in place). Returns the exit
// status.
int RunContest(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err, bool errIsTerminal);

}  // namespace runner
