// checker-rows: a task of several score rows, one per line. Line r of the
// contestant's output (r = 1..RowCount()) is judged against line r of the
// expected output on its own, as checker-tokens judges a whole output but
// within the line; row r gets its own message and, when the line is right,
// its maximum score. A line ends at CR LF, at a CR or at an LF alone; a
// byte-order mark at the start of either output is no token. The task's
// settings may let letters compare without their case, and refuse a token
// after the last row's line: that row then gets "more than expected".
#include "checker/StockJudgment.h"

namespace {

constexpr const char *Correct = MessageCorrect;
constexpr const char *Wrong = MessageWrong;
constexpr const char *TooMany = MessageTooMany;
constexpr const char *TooFew = MessageTooFew;
constexpr const char *Missing = MessageLineMissing;

// The line that both files are at the start of: missing when the output
// has ended before it; else its token pairs in order, where the first pair
// that differs, or the line that ends first, decides. What both lines hold
// alike is passed in bulk.
const char *LineVerdict(LetterCase letters) {
    if (TextEnded(OutFile)) return Missing;
    for (;;) {
        SkipAlikeTokens(ExpFile, OutFile, true);
        bool expectedEnded = SeekAnyLineEnd(ExpFile);
        bool outputEnded = SeekAnyLineEnd(OutFile);
        if (expectedEnded) return outputEnded ? Correct : TooMany;
        if (outputEnded) return TooFew;
        TokenPair pair;
        if (!ReadTokenPair(ExpFile, OutFile, pair, letters)) return Wrong;
    }
}

}  // namespace

void CheckTest() {
    const TaskSettings &settings = SettingsOfTask(LetterCaseKey | ExtraLinesKey);
    SkipByteOrderMark(ExpFile);
    SkipByteOrderMark(OutFile);
    for (int16_t row = 1; row <= RowCount(); ++row) {
        const char *verdict = LineVerdict(settings.Letters);
        SkipAnyLine(ExpFile);  // both files on to the start of the next line
        SkipAnyLine(OutFile);
        // With extra lines refused, the rest of the output after the last row
        // must hold no token.
        if (row == RowCount() && !settings.ExtraLinesIgnored && verdict == Correct && !SeekTextEnd(OutFile))
            verdict = TooMany;
        CheckIo();  // a file that could not be read gives no verdict
        if (verdict == Correct) SetScore(row, MaxScore(row));
        SetMessage(row, "%s", verdict);
    }
}
