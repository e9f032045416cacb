// A task's section of the contest file verseny.dat, read the way the checker
// reads it: the same tokens, the same line skips, the same matching of the
// section's name line against the checker's own name, so that the name found
// here is the name the checker writes its grade file under.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace contest {

// One task as its contest file section describes it. Name is the section's
// name line as written (the checker's grade file is Name + ".grd"); Tests in
// 1..20, Rows in 1..5, MaxScores[row][test] 0-based, Rows x Tests.
struct TaskSection {
    std::string Name;
    int Tests = 0;
    int Rows = 0;
    std::vector<std::vector<int>> MaxScores;
};

// Reads the section of the task whose checker is named checkerBase (the
// checker's file name less its four-byte extension, in any letter case) from
// the contest file's bytes. Nothing, with error set, when the checker would
// stop on the file (a number that is not one, a value out of range), when no
// section matches, or when the matching section has no tests or rows the
// checker can grade.
std::optional<TaskSection> ReadTaskSection(const std::string &bytes, const std::string &checkerBase,
                                           std::string &error);

// The same for the contest file at path.
std::optional<TaskSection> ReadContestFile(const std::string &path, const std::string &checkerBase,
                                           std::string &error);

}  // namespace contest
