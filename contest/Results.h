// One task's results, gathered run by run and written as grade-report writes
// them: the table, and the CSV file. The reading, checking and writing are
// report_core's; this file is the one place that calls it, so that the rest
// of grade-contest does not depend on how the report reads a grade file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "contest/Layout.h"
#include "report/Contestants.h"

namespace contest {

class TaskResults {
public:
    TaskResults(const TaskSetup &task, std::size_t contestants);

    // A row without a score: the run did not end with 0, or never ran.
    void SetFailed(std::size_t contestant, const std::string &directory, const std::string &reason);
    // Reads the grade file that a run ending with 0 left in from (its
    // private copy), for the row of the contestant's directory as given;
    // false when it could not be read (the row then says why).
    bool ReadGraded(std::size_t contestant, const std::string &directory, const std::string &from);
    // The row's reason, for a row without a score.
    const std::string &Reason(std::size_t contestant) const { return rows_[contestant].Error; }

    // The table (rows ordered as grade-report orders them).
    void WriteTable(std::ostream &out);
    // The CSV file's bytes, in the table's order.
    std::string CsvBytes();
    // The rows, in the table's order.
    const std::vector<report::Contestant> &SortedRows();

private:
    void Sort();

    const TaskSetup &task_;
    std::vector<report::Contestant> rows_;
    bool sorted_ = false;
};

// Writes bytes as directory/name in one step: under a temporary name of its
// own, created exclusively, then renamed over the name (a link there is
// replaced, never followed). False with error set when it fails.
bool WriteFileInOneStep(const std::string &directory, const std::string &name, const std::string &bytes,
                        std::string &error);

// The two halves of WriteFileInOneStep, so that several files can be made
// whole first and then all put under their names, or none: StageFile writes
// and syncs the temporary file, CommitFile renames it over its name, and
// DiscardFile removes it.
struct StagedFile {
    std::string Temporary;
    std::string Target;
};
bool StageFile(const std::string &directory, const std::string &name, const std::string &bytes, StagedFile &staged,
               std::string &error);
bool CommitFile(const StagedFile &staged, std::string &error);
void DiscardFile(const StagedFile &staged);

}  // namespace contest
