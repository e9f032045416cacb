// The test material checked before anything runs: for every task, each
// test's input and expected output in its test directory, found as the
// checker finds them (the exact name first, else the lowest name in byte
// order that equals it but for ASCII letter case), regular and readable;
// the contest file and the test files with CR LF line ends (the checker
// reads a file of LF line ends as one long line); and each row of the
// task's maximum scores complete.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "contest/Layout.h"
#include "contest/Results.h"

namespace contest {

// What the check found. Refusals stop the contest; LfFiles are the files
// with a line ended by LF alone (refusals too, unless the organiser lets
// them pass); Found holds a line per task for the check's report.
struct MaterialFindings {
    std::vector<std::string> Refusals;
    std::vector<std::string> LfFiles;
    std::vector<std::string> Found;
};

MaterialFindings CheckMaterial(const std::vector<TaskSetup> &tasks);

// Checks the material and tells what it found: each refusal, and each LF
// file (a refusal too unless lfOk), on err; with report, a line per task on
// out. Returns 0, or 2 when the contest is refused.
int CheckTestMaterial(const std::vector<TaskSetup> &tasks, bool lfOk, bool report, std::ostream &out, std::ostream &err);

// After a reference solution's directory was graded as the only contestant:
// each test and row that earns less than its maximum score (or a task whose
// run failed) told on err; 0 when there is none, else 2.
int CheckReference(std::vector<TaskResults> &results, const std::vector<TaskSetup> &tasks, std::ostream &out,
                   std::ostream &err);

// True when the bytes hold an LF that no CR comes right before.
bool HasBareLf(const std::string &bytes);

// A task argument's contest file (the directory's, or the checker's
// folder's verseny.dat) when it has lines ended by LF alone: the words that
// say so, to follow a refusal of that file; else an empty text.
std::string ContestFileLineEndNote(const std::string &taskArgument);

// A run's grade file holds a fault of the test material or the runner.
std::size_t CountTestMaterialRuns(const std::vector<report::Contestant> &rows);

}  // namespace contest
