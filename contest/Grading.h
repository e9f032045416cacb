// The whole grading of a contest, once the command line has been taken:
// every task's checker run in every contestant's directory (each run in a
// private copy, its grade file put in place once the report accepts it),
// the rows and the log of every run, and then the results written.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "contest/Held.h"
#include "contest/Layout.h"
#include "contest/Options.h"
#include "contest/Outcome.h"
#include "contest/Progress.h"
#include "contest/Results.h"
#include "contest/Runner.h"
#include "contest/Standings.h"
#include "contest/Workspace.h"

namespace contest {

// The runs of every task in every contestant's directory, and their results.
// Job j is task j % T of contestant j / T: a contestant's tasks in turn.
// options, held and workspace outlive it; log lines and progress go to err.
class Grading {
public:
    Grading(const Options &options, std::vector<TaskSetup> tasks, std::vector<ContestantDir> contestants,
            HeldDirectories &held, Workspace &workspace, std::ostream &err, bool terminal);

    // Runs every job; returns true unless interrupted.
    bool RunAll();

    void Summary(bool interrupted) { progress_.Summary(tasks_.size(), contestants_.size(), interrupted); }
    void NoteTestMaterial(std::size_t runs) { progress_.NoteTestMaterial(runs); }
    std::size_t Failed() const { return progress_.Failed(); }
    std::vector<TaskResults> &Results() { return results_; }
    const std::vector<TaskSetup> &Tasks() const { return tasks_; }

private:
    const TaskSetup &TaskOf(std::size_t job) const { return tasks_[job % tasks_.size()]; }
    const ContestantDir &ContestantOf(std::size_t job) const { return contestants_[job / tasks_.size()]; }
    std::string Prefix(std::size_t job) const;
    void Fail(std::size_t job, Failure kind, const std::string &reason);
    void SettledOne(std::size_t job);
    std::optional<Launch> Prepare(std::size_t job);
    void LogConsole(std::size_t job, const RunEnd &end);
    void Finished(std::size_t job, const RunEnd &end);
    void Settle(std::size_t job, const RunEnd &end);
    void CountInstalled();

    const Options &options_;
    std::vector<TaskSetup> tasks_;
    std::vector<ContestantDir> contestants_;
    HeldDirectories &held_;
    Workspace &workspace_;
    std::vector<std::size_t> unsettled_;  // each contestant's runs not settled yet
    std::vector<TaskResults> results_;
    Progress progress_;
};

// Every task's table, its CSV when asked, and (unless only the material is
// checked) the standings with their files; the exit status so far. The
// files are made whole under temporary names first, then the tables
// written, and only then are the files put under their names: an interrupt
// before that (a standard output that does not take the tables, a slow
// disk) leaves no results file, and the status is 130.
int WriteResults(Grading &grading, const Publication &where, bool standings, std::ostream &out, std::ostream &err);

}  // namespace contest
