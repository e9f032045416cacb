// A contestant is a directory; its results are the grade file TASK.grd
// inside it, believed only when a checker could have written it (the exact
// name, a regular file reached without a link, the checker's layout, and
// contents that agree with the contest file). This file reads and checks
// each contestant's file, names the contestants so that no two look alike,
// and orders and ranks them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/ContestFile.h"
#include "report/GradeLayout.h"

namespace report {

// What is known of the task before any contestant is read.
struct TaskInfo {
    std::string Task;       // the name as typed (a section's name line with a contest file)
    std::string GradeName;  // the grade file's exact name, TASK.grd as the checker names it (cut to FileNameLimit bytes)
    std::optional<ContestTask> Contest;  // the task's section of the contest file, when one was given
};

// The task as typed, or as the contest file's section spells it.
TaskInfo MakeTaskInfo(const std::string &typed, const std::optional<ContestTask> &contest);

struct Contestant {
    std::string Directory;  // as given on the command line
    std::string Name;       // its last path part (more of the path where two would look alike), bytes as they are
    std::optional<GradeFile> Grade;  // empty when it was not read
    std::string Error;      // why it was not read, when Grade is empty
    int64_t Total = 0;      // the sum of every score of the file
    int Rank = 0;           // 1 for the highest total, equal totals sharing; 0 when not read
    std::string RunMarks;   // a mark per test from run-contest's record (RunMarks.h); empty: none
};

// The last path part of a directory argument ("/c/alice/" gives "alice", and
// on Windows "c\alice" too; "." and ".." give the name of the directory they
// stand for).
std::string ContestantName(const std::string &directory);

// The complaint when two arguments name the same directory ("a" and "./a/",
// or a link to it), else an empty text.
std::string RepeatedDirectory(const std::vector<std::string> &directories);

// Checks a grade file's bytes as they were read: the layout, then what a
// checker can have written for this task. Nothing, with the reason in error
// (beginning with the file's name), when it is not to be believed.
std::optional<GradeFile> CheckGradeBytes(std::string_view bytes, const TaskInfo &task, std::string &error);

// Reads and checks one contestant's grade file. Never throws for a missing
// or unreadable directory or file; those give a Contestant with Error set.
Contestant ReadContestant(const std::string &directory, const TaskInfo &task);

// Gives contestants whose names are equal the shortest end of their paths
// that tells them apart ("room1/alice", "room2/alice").
void DistinguishNames(std::vector<Contestant> &contestants);

// Highest total first, then by name in byte order, then in the order given;
// contestants whose file could not be read come last, by name. Sets Rank.
void SortContestants(std::vector<Contestant> &contestants);

// A recorded time of 999 is the runner's mark for a run without a time,
// not 999 ticks.
constexpr int32_t MarkedTime = 999;

// The sum of the times that were recorded (negative times mean none; 999
// marks a run without one), whether any was, and the tests marked 999.
struct TimeSum {
    bool Any = false;
    int64_t Ticks = 0;
    std::vector<int> Marked;  // test numbers from 1
};
TimeSum SumTimes(const GradeFile &grade);

// A test's score: the sum of its rows.
int64_t TestScore(const GradeFile &grade, int test);

// The tests (from 1) of which any row's message is a fault of the test
// material or the runner (IsTestMaterialFault, in Messages.h).
std::vector<int> TestMaterialFaults(const GradeFile &grade);

}  // namespace report
