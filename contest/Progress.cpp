#include "contest/Progress.h"

#include <cstdio>

namespace contest {

namespace {

using Clock = std::chrono::steady_clock;

// Seconds from start until now.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

std::string Duration(double seconds) {
    char text[32];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else {
        long whole = static_cast<long>(seconds + 0.5);
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

Progress::Progress(std::ostream &err, bool terminal, std::size_t total)
    : err_(err), terminal_(terminal), total_(total) {}

// "12/30 runs, 1 failure, 0:04 left".
std::string Progress::Status() const {
    std::string text = std::to_string(done_) + "/" + std::to_string(total_) + " runs, " + std::to_string(failed_) +
                       (failed_ == 1 ? " failure" : " failures");
    if (done_ > 0 && done_ < total_) {
        const double elapsed = SecondsSince(start_);
        text += ", " + Duration(elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_)) + " left";
    }
    return text;
}

void Progress::Clear() {
    if (drawn_) err_ << "\r\033[K";
    drawn_ = false;
}

void Progress::Draw() {
    err_ << "\r\033[K" << Status() << std::flush;
    drawn_ = true;
    lastDraw_ = Clock::now();
}

void Progress::Line(const std::string &text) {
    Clear();
    err_ << text << '\n';
    if (terminal_) Draw();
    else err_.flush();
}

void Progress::Count(Failure kind) {
    ++done_;
    ++byKind_[static_cast<int>(kind)];
    if (kind != Failure::None) ++failed_;
}

void Progress::Tick() {
    if (terminal_) {
        if (Clock::now() - lastDraw_ >= std::chrono::milliseconds(250)) Draw();
        return;
    }
    // A plain line at each tenth of the runs, for a log file.
    if (total_ >= 10 && done_ < total_ && done_ * 10 >= nextTenth_ * total_) {
        err_ << "grade-contest: " << Status() << '\n' << std::flush;
        while (done_ * 10 >= nextTenth_ * total_) ++nextTenth_;
    }
}

void Progress::Summary(std::size_t tasks, std::size_t contestants, bool interrupted) {
    Clear();
    err_ << "grade-contest: " << (interrupted ? "interrupted after " : "") << done_ << " of " << total_ << " runs ("
         << tasks << (tasks == 1 ? " task, " : " tasks, ") << contestants
         << (contestants == 1 ? " contestant" : " contestants") << ") in " << Duration(SecondsSince(start_)) << ": "
         << byKind_[static_cast<int>(Failure::None)] - testMaterial_ << " ended with 0";
    if (testMaterial_ > 0) err_ << ", test material: " << testMaterial_;
    if (failed_ > 0) {
        err_ << ", " << failed_ << " failed (";
        bool first = true;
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
