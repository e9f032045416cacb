// checker-tokens: the contestant's output must hold the expected output's
// tokens, the same bytes in the same order, no more and no fewer. Blanks
// and line ends between tokens count alike. One score row.
#include "checker/Judgment.h"

namespace {

constexpr const char *Correct = MessageCorrect;
constexpr const char *Wrong = MessageWrong;
constexpr const char *TooMany = MessageTooMany;
constexpr const char *TooFew = MessageTooFew;

// Walks the token pairs in order; the first pair that differs, or the file
// that ends first, decides.
const char *Verdict() {
    for (;;) {
        bool expectedEnded = SeekTextEnd(ExpFile);
        bool outputEnded = SeekTextEnd(OutFile);
        if (expectedEnded) return outputEnded ? Correct : TooMany;
        if (outputEnded) return TooFew;
        if (!ReadTokensAlike(ExpFile, OutFile)) return Wrong;
    }
}

}  // namespace

void CheckTest() {
    const char *verdict = Verdict();
    CheckIo();  // a file that could not be read gives no verdict
    if (verdict == Correct) SetScore(1, MaxScore(1));
    SetMessage(1, verdict);
}
