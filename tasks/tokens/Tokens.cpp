// checker-tokens: the contestant's output must hold the expected output's
// tokens, the same bytes in the same order, no more and no fewer. Blanks
// and line ends between tokens count alike; a byte-order mark at the start
// of either output is no token. The task's settings may let letters compare
// without their case. One score row.
#include "checker/StockJudgment.h"

namespace {

constexpr const char *Correct = MessageCorrect;
constexpr const char *Wrong = MessageWrong;
constexpr const char *TooMany = MessageTooMany;
constexpr const char *TooFew = MessageTooFew;

// Walks the token pairs in order; the first pair that differs, or the file
// that ends first, decides. What both files hold alike is passed in bulk.
const char *Verdict(LetterCase letters) {
    SkipByteOrderMark(ExpFile);
    SkipByteOrderMark(OutFile);
    for (;;) {
        SkipAlikeTokens(ExpFile, OutFile, false);
        bool expectedEnded = SeekTextEnd(ExpFile);
        bool outputEnded = SeekTextEnd(OutFile);
        if (expectedEnded) return outputEnded ? Correct : TooMany;
        if (outputEnded) return TooFew;
        TokenPair pair;
        if (!ReadTokenPair(ExpFile, OutFile, pair, letters)) return Wrong;
    }
}

}  // namespace

void CheckTest() {
    const char *verdict = Verdict(SettingsOfTask(LetterCaseKey).Letters);
    CheckIo();  // a file that could not be read gives no verdict
    if (verdict == Correct) SetScore(1, MaxScore(1));
    SetMessage(1, "%s", verdict);
}
