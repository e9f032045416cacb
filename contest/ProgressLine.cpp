/*
 * Keeps a count of settled runs and shows it as one terminal line, erased and redrawn, or as
 * occasional plain lines. Count only adds to the number; Tick or Line has to follow for it to
 * appear. The time left is reckoned from the average pace since the object was built.
 */
#include "contest/ProgressLine.h"

#include <cstdio>
#include <utility>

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
        // Rounded before it is split, so that 119.6 becomes "2:00" and not "1:60".
        long whole = static_cast<long>(seconds + 0.5);
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

ProgressLine::ProgressLine(std::ostream &err, bool terminal, std::size_t total, std::string tool,
                           std::function<std::string()> counts)
    : err_(err), terminal_(terminal), total_(total), tool_(std::move(tool)), counts_(std::move(counts)) {}

// "12/30 runs, 1 failure, 0:04 left".
std::string ProgressLine::Status() const {
    std::string text = std::to_string(done_) + "/" + std::to_string(total_) + " runs" + counts_();
    // Avoids a division by zero before the first run settles, and leaves the estimate out once all
    // have. With 12 of 30 done in 6 s, 6 / 12 * 18 gives "9.0 s left".
    if (done_ > 0 && done_ < total_) {
        const double elapsed = SecondsSince(start_);
        text += ", " + Duration(elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_)) + " left";
    }
    return text;
}

void ProgressLine::Clear() {
    // drawn_ is set only by Draw, which is called only for a terminal, so these control codes stay
    // out of log files.
    if (drawn_) err_ << "\r\033[K";
    drawn_ = false;
}

void ProgressLine::Draw() {
    err_ << "\r\033[K" << Status() << std::flush;
    drawn_ = true;
    lastDraw_ = Clock::now();
}

void ProgressLine::Line(const std::string &text) {
    Clear();
    err_ << text << '\n';
    if (terminal_) Draw();
    else err_.flush();
}

void ProgressLine::Tick() {
    if (terminal_) {
        // A redraw made by Line restarts this interval too.
        if (Clock::now() - lastDraw_ >= std::chrono::milliseconds(250)) Draw();
        return;
    }
    // A plain line at each tenth of the runs, for a log file.
    if (total_ >= 10 && done_ < total_ && done_ * 10 >= nextTenth_ * total_) {
        // With 30 runs the first line is due at 3. If 10 are done by then, nextTenth_ moves
        // straight to 4, so one line stands for the tenths passed together.
        err_ << tool_ << ": " << Status() << '\n' << std::flush;
        while (done_ * 10 >= nextTenth_ * total_) ++nextTenth_;
    }
}

std::string ProgressLine::SummaryHead(std::size_t tasks, std::size_t contestants, bool interrupted) const {
    return tool_ + ": " + (interrupted ? "interrupted after " : "") + std::to_string(done_) + " of " +
           std::to_string(total_) + " runs (" + std::to_string(tasks) + (tasks == 1 ? " task, " : " tasks, ") +
           std::to_string(contestants) + (contestants == 1 ? " contestant" : " contestants") + ") in " +
           Duration(SecondsSince(start_));
}

}  // namespace contest
