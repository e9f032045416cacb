// A contestant is a directory; its name is the directory's last path part,
// and its results are the grade file TASK.grd inside it. This file finds
// that file by the checker's letter-case rule, reads it and keeps its
// contents (or what is wrong with it), and orders the contestants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/GradeLayout.h"

namespace report {

struct Contestant {
    std::string Directory;  // as given on the command line
    std::string Name;       // its last path part, bytes as they are
    std::optional<GradeFile> Grade;  // empty when it could not be read
    std::string Error;      // what went wrong, when Grade is empty
    int64_t Total = 0;      // the sum of every score of the file
};

// The last path part of a directory argument ("/c/alice/" gives "alice"; "."
// and ".." give the name of the directory they stand for).
std::string ContestantName(const std::string &directory);

// The path of TASK.grd in the directory: the exact name when an entry of that
// name exists, else the entry whose name equals it ignoring the case of ASCII
// letters, the lowest in byte order when several do. Empty when there is
// none; error is set when the directory cannot be listed.
std::string FindGradeFile(const std::string &directory, const std::string &task, std::string &error);

// Reads one contestant's grade file. Never throws for a missing or unreadable
// directory or file; those give a Contestant with Error set.
Contestant ReadContestant(const std::string &directory, const std::string &task);

// Highest total first, then by name in byte order, then in the order given;
// contestants whose file could not be read come last, by name.
void SortContestants(std::vector<Contestant> &contestants);

// The sum of the times that were recorded (negative times mean none), and
// whether any was.
struct TimeSum {
    bool Any = false;
    int64_t Ticks = 0;
};
TimeSum SumTimes(const GradeFile &grade);

// A test's score: the sum of its rows.
int64_t TestScore(const GradeFile &grade, int test);

}  // namespace report
