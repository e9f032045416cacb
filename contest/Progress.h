// What grade-contest tells the organiser while it runs, on standard error:
// the log lines of the runs (console lines and failures, the contestant's
// directory and the task in front), a progress line (ProgressLine.h:
// redrawn in place on a terminal, a plain line at each tenth of the runs
// otherwise), and the summary at the end.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "contest/Outcome.h"
#include "contest/ProgressLine.h"

namespace contest {

class Progress {
public:
    Progress(std::ostream &err, bool terminal, std::size_t total);

    // One log line; on a terminal the progress line is cleared first and
    // drawn again after it.
    void Line(const std::string &text);
    // One run settled, of the given kind.
    void Count(Failure kind);
    // Of the runs that ended with 0, how many left a grade file holding a
    // fault of the test material: the summary counts them apart.
    void NoteTestMaterial(std::size_t runs) { testMaterial_ = runs; }
    // Draws the progress line when it is due.
    void Tick();
    // Clears the progress line and writes the summary.
    void Summary(std::size_t tasks, std::size_t contestants, bool interrupted);

    std::size_t Failed() const { return failed_; }

private:
    std::ostream &err_;
    std::size_t failed_ = 0;
    std::size_t testMaterial_ = 0;
    std::size_t byKind_[FailureKinds] = {};
    ProgressLine line_;
};

}  // namespace contest
