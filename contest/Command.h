// The command line of grade-contest (see Usage in Command.cpp) and the whole
// grading of a contest: every task's checker in every contestant's
// directory, then every task's results.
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
