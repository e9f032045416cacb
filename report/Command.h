// The command line:
//   grade-report TASK [--contest FILE] [--csv FILE|-] [--csv-hu] [--json FILE] [--html FILE] DIR...
//   grade-report TASK,TASK... [--contest FILE] [--json FILE] [--html FILE] DIR...
//   grade-report TASK [--contest FILE] --text DIR
//   grade-report --help | --version
// Options take their value as --opt VALUE or --opt=VALUE; -- ends them.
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

// Why the CSV may not be written at `path`, or an empty text: the path, or
// where it leads through any link (dangling or not), is a FIFO, a device or
// a directory, or lies in a contestant's directory or the test directory
// (empty: none) or anywhere below them. On success `target` is the file to
// replace: the end of the links.
std::string CsvTargetComplaint(const std::string &path, const std::vector<std::string> &contestantDirectories,
                               const std::string &testDirectory, std::string &target);

// The same for the file of another option ("--json", "--html"), whose name
// begins the complaint.
std::string OutputTargetComplaint(const std::string &option, const std::string &path,
                                  const std::vector<std::string> &contestantDirectories,
                                  const std::string &testDirectory, std::string &target);

}  // namespace report
