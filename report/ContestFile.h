// The contest file (verseny.dat), read as the checker reads it, for one
// task: the task's name as the checker writes it into the grade file's name,
// its number of tests and rows, and its maximum scores. A file on which the
// checker would stop (a malformed number, a value outside its table) is
// refused with the place and the reason, since no grade file comes from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// One task's section. Tests and Rows are the counts the checker writes the
// grade file with (a count below 1 read as 0); MaxScores[row][test], 0-based,
// Rows x Tests.
struct ContestTask {
    std::string Name;  // the matching section's name line, as written
    long double TimeLimit = 0;  // line 2: one test's time limit in seconds (0 when blank)
    int Tests = 0;
    int Rows = 0;
    std::vector<std::vector<int>> MaxScores;
    // How many of each row's maximum scores the file holds: fewer than Tests
    // where the text ended first (the checker then reads 0 for the rest).
    std::vector<int> Given;
};

// The largest contest file read (far more than any real one).
constexpr std::size_t MaxContestFileBytes = 16 << 20;

// The section of task `task` (matched as the checker matches its own
// upper-cased name) in the contest file's bytes. Nothing, with error set,
// when the checker would stop on the file, when no section matches, or when
// the matching section is one no checker can write a grade file for.
std::optional<ContestTask> ParseContestTask(std::string_view bytes, const std::string &task, std::string &error);

// The same, for a contest file on disk (its path as the user gave it).
std::optional<ContestTask> ReadContestTask(const std::string &path, const std::string &task, std::string &error);

}  // namespace report
