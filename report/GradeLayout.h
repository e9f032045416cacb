// The grade file's layout, read strictly. With R score rows and N tests the
// checker writes, every line ending in CR LF:
//   R score lines, each N fields right-aligned in 3 characters (a wider
//     number written in full, touching its neighbour);
//   N*R message lines "tt.r message" (test in 2 characters, row in 1);
//   one times line, each test's time followed by one blank.
// R and N are not stored anywhere; they are inferred from the file and every
// line is checked against them. Valid files have N in 1..20 with R in 0..5,
// or N = 0 with R in 0..5 (then all R+1 lines are empty).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/CheckerContract.h"

namespace report {

// Longer than any line the checker can write (a times line of 20 times of
// 11 characters and a blank each is the longest, 240 bytes).
constexpr std::size_t MaxLineBytes = 256;
// Larger than any grade file: 5 score lines of 20 wide scores, 100 message
// lines of 80-byte messages and the times line come to under 10 KiB.
constexpr std::size_t MaxGradeFileBytes = 16384;

struct GradeFile {
    int Rows = 0;   // R
    int Tests = 0;  // N
    std::vector<std::vector<int>> Scores;      // [row][test], 0-based, R x N
    std::vector<std::vector<std::string>> Messages;  // [row][test], 0-based, R x N
    std::vector<int32_t> Times;                 // [test], N
};

// A streaming reader: feed the file's bytes in pieces of any size, then call
// Finish. Memory is bounded whatever the file's size: a line longer than any
// grade file line, a line after the times line, or a test beyond 20 stops it.
class GradeParser {
public:
    // Takes the next bytes of the file. Returns false once the outcome is
    // known (a fault found), so that the caller can stop reading.
    bool Feed(std::string_view bytes);
    // Ends the file. Returns the grade file, or nothing with Error() set.
    std::optional<GradeFile> Finish();
    // What is wrong with the file, in words (empty while nothing is).
    const std::string &Error() const { return error_; }

private:
    void TakeLine(std::string_view line);
    void TakeHeadLine(std::string_view line);
    void TakeMessageLine(std::string_view line);
    void TakeTimesLine(std::string_view line);
    bool ReadScoreLines();
    void Fail(const std::string &what);
    void FailAtLine(const std::string &what);

    enum class Stage { Head, Messages, Done };
    Stage stage_ = Stage::Head;
    std::string error_;
    std::string line_;          // the line being assembled
    bool pendingCr_ = false;    // a CR was the last byte seen
    int64_t lineNumber_ = 0;    // 1-based number of the line being assembled
    std::vector<std::string> headLines_;  // lines before the first message line
    int64_t headCount_ = 0;     // how many there were
    bool headAllEmpty_ = true;
    int nextTest_ = 1;          // the message line expected next
    int nextRow_ = 1;
    GradeFile grade_;
};

// The start of a message line, test and row from 1: " 3.1 ", "10.2 ".
std::string MessagePrefix(int test, int row);

// Reads a whole grade file held in memory.
std::optional<GradeFile> ParseGradeFile(std::string_view bytes, std::string *error = nullptr);

}  // namespace report
