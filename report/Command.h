// The command line:
//   grade-report TASK [--csv FILE] DIR...   the results table, and the CSV
//   grade-report TASK --text DIR            one grade file, decoded
// Exit status 0 when every grade file was read, 1 when any was not, 2 for a
// usage error or an output that cannot be written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace report {

constexpr int ExitAllRead = 0;
constexpr int ExitSomeNotRead = 1;
constexpr int ExitUsage = 2;

// Runs the command with its arguments (the program name left out), writing
// the table or text to out and complaints to err; returns the exit status.
int RunReport(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err);

}  // namespace report
