/*
 * Counts settled runs by kind and words the counts for the progress line and the closing summary.
 * Count feeds both; NoteTestMaterial must come before Summary for its number to be shown.
 */
#include "contest/Progress.h"

namespace contest {

Progress::Progress(std::ostream &err, bool terminal, std::size_t total)
    : err_(err), line_(err, terminal, total, "grade-contest", [this] {
          // The callback keeps this, so the object must stay where it was built.
          return ", " + std::to_string(failed_) + (failed_ == 1 ? " failure" : " failures");
      }) {}

void Progress::Line(const std::string &text) { line_.Line(text); }

void Progress::Count(Failure kind) {
    line_.Count(1);
    ++byKind_[static_cast<int>(kind)];
    if (kind != Failure::None) ++failed_;
}

void Progress::Tick() { line_.Tick(); }

void Progress::Summary(std::size_t tasks, std::size_t contestants, bool interrupted) {
    line_.Clear();
    // Runs noted as test material are also in the None count and are taken out of it: 10 with 2
    // noted gives "8 ended with 0, test material: 2".
    err_ << line_.SummaryHead(tasks, contestants, interrupted) << ": "
         << byKind_[static_cast<int>(Failure::None)] - testMaterial_ << " ended with 0";
    if (testMaterial_ > 0) err_ << ", test material: " << testMaterial_;
    if (failed_ > 0) {
        err_ << ", " << failed_ << " failed (";
        bool first = true;
        // Starts at 1 to pass over None, whose value is 0.
        for (int kind = 1; kind < FailureKinds; ++kind) {
            if (byKind_[kind] == 0) continue;
            err_ << (first ? "" : ", ") << FailureName(static_cast<Failure>(kind)) << ": " << byKind_[kind];
            first = false;
        }
        err_ << ')';
    }
    err_ << '\n' << std::flush;
}

}  // namespace contest
