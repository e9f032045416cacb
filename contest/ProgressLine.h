// The progress line grade-contest and run-contest keep on standard error
// while they run: "12/30 runs" with what the tool adds and the time left,
// redrawn in place on a terminal (around each log line, and at most every
// quarter second otherwise), a plain line with the tool's name in front at
// each tenth of the runs when standard error is no terminal; the head of
// the summary; and the way both write seconds. The tools keep their own
// counts and wording.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace contest {

// The progress line of total runs. tool is the name in front of the plain
// lines and the summary; counts gives what the tool shows after "12/30 runs"
// (", 1 failure", or nothing), asked each time the line is drawn. Not safe
// from several threads: a tool that counts from several holds its own lock.
class ProgressLine {
public:
    ProgressLine(std::ostream &err, bool terminal, std::size_t total, std::string tool,
                 std::function<std::string()> counts);

    // One log line; on a terminal the progress line is cleared first and
    // drawn again after it.
    void Line(const std::string &text);
    // Runs settled.
    void Count(std::size_t runs) { done_ += runs; }
    // Draws the progress line when it is due.
    void Tick();
    // Takes the progress line off a terminal.
    void Clear();
    // "grade-contest: interrupted after 3 of 4 runs (1 task, 4 contestants)
    // in 2.0 s", the head of the summary.
    std::string SummaryHead(std::size_t tasks, std::size_t contestants, bool interrupted) const;

    std::size_t Done() const { return done_; }

private:
    std::string Status() const;
    void Draw();

    std::ostream &err_;
    bool terminal_;
    std::size_t total_;
    std::string tool_;
    std::function<std::string()> counts_;
    std::size_t done_ = 0;
    std::size_t nextTenth_ = 1;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDraw_{};
};

// Seconds as "12.3 s" below a minute, "4:05" (minutes and seconds) above.
std::string Duration(double seconds);

}  // namespace contest
