#include "runner/Progress.h"

#include <cstdio>

namespace runner {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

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

Progress::Progress(std::ostream &err, bool terminal, std::size_t total) : err_(err), terminal_(terminal), total_(total) {}

std::string Progress::Status() const {
    std::string text = std::to_string(done_) + "/" + std::to_string(total_) + " runs";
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
    std::lock_guard<std::mutex> hold(lock_);
    Clear();
    err_ << text << '\n';
    if (terminal_) Draw();
    else err_.flush();
}

void Progress::Count(Kind kind, std::size_t runs) {
    std::lock_guard<std::mutex> hold(lock_);
    done_ += runs;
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
    if (terminal_) {
        if (Clock::now() - lastDraw_ >= std::chrono::milliseconds(250)) Draw();
        return;
    }
    if (total_ >= 10 && done_ < total_ && done_ * 10 >= nextTenth_ * total_) {
        err_ << "run-contest: " << Status() << '\n' << std::flush;
        while (done_ * 10 >= nextTenth_ * total_) ++nextTenth_;
    }
}

void Progress::Summary(std::size_t tasks, std::size_t contestants, bool interrupted, const std::string &how) {
    std::lock_guard<std::mutex> hold(lock_);
    Clear();
    err_ << "run-contest: " << (interrupted ? "interrupted after " : "") << done_ << " of " << total_ << " runs ("
         << tasks << (tasks == 1 ? " task, " : " tasks, ") << contestants
         << (contestants == 1 ? " contestant" : " contestants") << ") in " << Duration(SecondsSince(start_));
    const char *separator = ": ";
    for (int kind = 0; kind < Kinds; ++kind) {
        if (byKind_[kind] == 0) continue;
        err_ << separator << KindName(static_cast<Kind>(kind)) << ' ' << byKind_[kind];
        separator = ", ";
    }
    err_ << "\nrun-contest: " << how << '\n' << std::flush;
}

}  // namespace runner
