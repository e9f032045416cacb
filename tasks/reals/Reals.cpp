// checker-reals: as checker-tokens, except that a pair of tokens that are
// both numbers (the real syntax of ReadReal: 2, -0.5, 1e-3) compares as
// numbers, equal when they differ by at most Tolerance, or by at most
// Tolerance times the expected value. Any other pair compares as bytes.
#include "checker/Judgment.h"

namespace {

constexpr long double Tolerance = 1e-6L;

constexpr const char *Correct = MessageCorrect;
constexpr const char *Wrong = MessageWrong;
constexpr const char *TooMany = MessageTooMany;
constexpr const char *TooFew = MessageTooFew;
constexpr const char *Inexact = MessageInexact;

long double Magnitude(long double x) { return x < 0 ? -x : x; }

// The expected value is the reference of the relative difference.
bool WithinTolerance(long double expected, long double output) {
    long double difference = Magnitude(output - expected);
    return difference <= Tolerance || difference <= Tolerance * Magnitude(expected);
}

// The next token pair: nullptr when it is alike, else its verdict. A real
// is at most 64 bytes, so a pair of numbers is whole in the first parts.
const char *PairVerdict() {
    ShortText expected, output;
    bool sameBytes = ReadTokensAlike(ExpFile, OutFile, expected, output);
    long double expectedValue = 0, outputValue = 0;
    if (ParseReal(expected, &expectedValue) && ParseReal(output, &outputValue))
        return WithinTolerance(expectedValue, outputValue) ? nullptr : Inexact;
    return sameBytes ? nullptr : Wrong;
}

// Walks the token pairs in order; the first pair that differs, or the file
// that ends first, decides.
const char *Verdict() {
    for (;;) {
        bool expectedEnded = SeekTextEnd(ExpFile);
        bool outputEnded = SeekTextEnd(OutFile);
        if (expectedEnded) return outputEnded ? Correct : TooMany;
        if (outputEnded) return TooFew;
        if (const char *verdict = PairVerdict()) return verdict;
    }
}

}  // namespace

void CheckTest() {
    const char *verdict = Verdict();
    CheckIo();  // a file that could not be read gives no verdict
    if (verdict == Correct) SetScore(1, MaxScore(1));
    SetMessage(1, verdict);
}
