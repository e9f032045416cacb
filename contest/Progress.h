// What grade-contest tells the organiser while it runs, on standard error:
// the log lines of the runs (console lines and failures, the contestant's
// directory and the task in front), a progress line (redrawn in place on a
// terminal, a plain line at each tenth of the runs otherwise), and the
// summary at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include "contest/Outcome.h"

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
    std::string Status() const;
    void Draw();
    void Clear();

    std::ostream &err_;
    bool terminal_;
    std::size_t total_;
    std::size_t done_ = 0;
    std::size_t failed_ = 0;
    std::size_t testMaterial_ = 0;
    std::size_t byKind_[FailureKinds] = {};
    std::size_t nextTenth_ = 1;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDraw_{};
};

// Seconds as "12.3 s" below a minute, "4:05" (minutes and seconds) above.
std::string Duration(double seconds);

}  // namespace contest
