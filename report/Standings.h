// The contest's standings across its tasks: for each contestant (a
// directory, the same in every task), each task's total, the sum, and how
// many of its runs failed or left a grade file that was not read; ranked by
// the sum.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/ContestFile.h"
#include "report/Contestants.h"
#include "report/Output.h"

namespace report {

// One task's results: its name as the checker writes it, its contest file
// section when known, and a row per contestant (in any order; Directory is
// the key that joins the tasks' rows).
struct TaskTable {
    std::string Name;
    std::optional<ContestTask> Section;
    std::vector<Contestant> Rows;
};

// One contestant's line of the standings. Totals[i] is task i's total, empty
// where its grade file was not read. Rank is 1 for the highest sum, equal
// sums sharing it; 0 for a contestant of whom no task was read.
struct Standing {
    std::string Directory;
    std::string Name;  // as the tasks' tables name it
    std::vector<std::optional<int64_t>> Totals;
    int64_t Sum = 0;
    int Failed = 0;  // tasks whose grade file was not read
    int Rank = 0;
};

// The standings, highest sum first, equal sums by name in byte order, those
// of whom nothing was read last. A contestant is taken in the order of the
// first task's rows; one missing from a task counts as failed there.
std::vector<Standing> MakeStandings(const std::vector<TaskTable> &tasks);

// The standings as a table for the terminal, after the tasks' tables.
void WriteStandings(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings);

// The standings as CSV (header "rank,contestant,TASK...,total,failed"),
// UTF-8, CR LF line ends; an unread task's field is empty.
void WriteStandingsCsv(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings,
                       const CsvStyle &style = CsvStyle{});

// The tests and score rows of a task: the contest file's where one was
// read, else the most of any grade file read.
std::pair<int, int> TaskShape(const TaskTable &task);

}  // namespace report
