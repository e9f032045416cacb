// checker-rows: a task of several score rows, one per line. Line r of the
// contestant's output (r = 1..RowCount()) is judged against line r of the
// expected output on its own, as checker-tokens judges a whole output but
// within the line; row r gets its own message and, when the line is right,
// its maximum score. A line ends at a CR; an LF alone is a blank.
#include "checker/Judgment.h"

namespace {

constexpr const char *Correct = MessageCorrect;
constexpr const char *Wrong = MessageWrong;
constexpr const char *TooMany = MessageTooMany;
constexpr const char *TooFew = MessageTooFew;
constexpr const char *Missing = MessageLineMissing;

// The line that both files are at the start of: missing when the output
// has ended before it; else its token pairs in order, where the first pair
// that differs, or the line that ends first, decides.
const char *LineVerdict() {
    if (TextEnded(OutFile)) return Missing;
    for (;;) {
        bool expectedEnded = SeekLineEnd(ExpFile);
        bool outputEnded = SeekLineEnd(OutFile);
        if (expectedEnded) return outputEnded ? Correct : TooMany;
        if (outputEnded) return TooFew;
        if (!ReadTokensAlike(ExpFile, OutFile)) return Wrong;
    }
}

}  // namespace

void CheckTest() {
    for (int16_t row = 1; row <= RowCount(); ++row) {
        const char *verdict = LineVerdict();
        SkipLine(ExpFile);  // both files on to the start of the next line
        SkipLine(OutFile);
        CheckIo();  // a file that could not be read gives no verdict
        if (verdict == Correct) SetScore(row, MaxScore(row));
        SetMessage(row, verdict);
    }
}
