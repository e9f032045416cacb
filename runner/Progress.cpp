/*
 * Tallies runs by how they ended and sends the log lines, the progress line and the closing
 * summary to one stream. Each method called after construction takes the same lock, so the tally
 * and the progress line change together and text from several threads does not mix.
 */
#include "runner/Progress.h"

namespace runner {

// The switch has no default, so a compiler can warn when a new kind lacks its words; the last
// return serves only a value outside the enum.
const char *KindName(Kind kind) {
    switch (kind) {
    case Kind::EndedWithZero: return "ended with 0";
    case Kind::OtherExit: return "other exit status";
    case Kind::Crashed: return "crashed";
    case Kind::Time: return "time limit";
    case Kind::Memory: return "memory limit";
    case Kind::Output: return "output limit";
    case Kind::Processes: return "process limit";
    case Kind::NoProgram: return "no program file";
    case Kind::BadProgram: return "program cannot run";
    case Kind::NotRun: return "not run";
    }
    return "not run";
}

bool IsFailure(Kind kind) { return kind == Kind::BadProgram || kind == Kind::NotRun; }

Progress::Progress(std::ostream &err, bool terminal, std::size_t total)
    : err_(err), line_(err, terminal, total, "run-contest", [] { return std::string(); }) {}

void Progress::Line(const std::string &text) {
    std::lock_guard<std::mutex> hold(lock_);
    line_.Line(text);
}

void Progress::Count(Kind kind, std::size_t runs) {
    std::lock_guard<std::mutex> hold(lock_);
    line_.Count(runs);
    // The kind's number is the index, so Kinds must grow with the enum or this writes past the
    // array.
    byKind_[static_cast<int>(kind)] += runs;
}

std::size_t Progress::Failed() const {
    std::lock_guard<std::mutex> hold(lock_);
    std::size_t failed = 0;
    for (int kind = 0; kind < Kinds; ++kind)
        if (IsFailure(static_cast<Kind>(kind))) failed += byKind_[kind];
    return failed;
}

void Progress::Tick() {
    std::lock_guard<std::mutex> hold(lock_);
    line_.Tick();
}

void Progress::Summary(std::size_t tasks, std::size_t contestants, bool interrupted, const std::string &how) {
    std::lock_guard<std::mutex> hold(lock_);
    line_.Clear();
    err_ << line_.SummaryHead(tasks, contestants, interrupted);
    // The first count follows a colon and later ones a comma, as in ": ended with 0 12, crashed
    // 1".
    const char *separator = ": ";
    for (int kind = 0; kind < Kinds; ++kind) {
        if (byKind_[kind] == 0) continue;
        err_ << separator << KindName(static_cast<Kind>(kind)) << ' ' << byKind_[kind];
        separator = ", ";
    }
    err_ << "\nrun-contest: " << how << '\n' << std::flush;
}

}  // namespace runner
