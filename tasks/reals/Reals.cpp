// checker-reals: as checker-tokens, except that a pair of tokens that are
// both numbers (the real syntax of ReadReal, up to 255 bytes: 2, -0.5,
// 1e-3) compares as numbers, equal when they differ by at most the absolute
// tolerance, or by at most the relative tolerance times the expected
// value's magnitude (both 1e-6 unless the task's settings say otherwise).
// The difference is taken exactly, on the decimal values as written, so a
// difference of exactly a tolerance is within it. Any other pair compares
// as bytes.
#include <algorithm>
#include <cstdint>

#include "checker/StockJudgment.h"

namespace {

constexpr const char *Correct = MessageCorrect;
constexpr const char *Wrong = MessageWrong;
constexpr const char *TooMany = MessageTooMany;
constexpr const char *TooFew = MessageTooFew;
constexpr const char *Inexact = MessageInexact;

// One term of an exact sum: Count digit values, the first of weight
// 10^(Exponent - 1) and so on down, and the term's sign (+1 or -1).
struct Term {
    const unsigned char *Digits;
    int Count;
    int32_t Exponent;
    int Sign;
};

Term TermOf(const DecimalReal &x, int sign) { return {x.Digits, x.DigitCount, x.Exponent, x.Negative ? -sign : sign}; }

int DigitAt(const Term &t, int32_t position) {
    int32_t i = t.Exponent - 1 - position;
    return i >= 0 && i < t.Count ? t.Digits[i] : 0;
}

bool HasDigitAt(const Term &t, int32_t position) {
    return t.Count > 0 && t.Exponent - t.Count <= position && position <= t.Exponent - 1;
}

// The highest position at or below position where a term has a digit, or
// INT32_MIN: while the sum so far is 0, the gap down to it adds nothing (a
// number far below the others is not walked to digit by digit).
int32_t NextDigitPosition(const Term (&terms)[3], int32_t position) {
    int32_t next = INT32_MIN;
    for (const Term &t : terms)
        if (t.Count > 0 && t.Exponent - t.Count <= position) next = std::max(next, std::min(position, t.Exponent - 1));
    return next;
}

// The sign of the sum of three terms, exactly: their digits are added from
// the highest position down. After a position the sum is (v + tails) x
// 10^position, where the three tails together lie within (-3, 3), so a
// |v| of 3 or more decides; at the last digit the sum is v itself.
int SignOfSum(const Term (&terms)[3]) {
    int v = 0;
    for (int32_t position = NextDigitPosition(terms, INT32_MAX); position != INT32_MIN; --position) {
        bool gap = v == 0 && !HasDigitAt(terms[0], position) && !HasDigitAt(terms[1], position) &&
                   !HasDigitAt(terms[2], position);
        if (gap && (position = NextDigitPosition(terms, position)) == INT32_MIN) break;
        v = v * 10 + terms[0].Sign * DigitAt(terms[0], position) + terms[1].Sign * DigitAt(terms[1], position) +
            terms[2].Sign * DigitAt(terms[2], position);
        if (v >= 3) return 1;
        if (v <= -3) return -1;
    }
    return (v > 0) - (v < 0);
}

// |output - expected| <= bound, the bound 0 or more.
bool DifferenceAtMost(const DecimalReal &expected, const DecimalReal &output, const Term &bound) {
    Term negativeBound{bound.Digits, bound.Count, bound.Exponent, -1};
    return SignOfSum({TermOf(output, 1), TermOf(expected, -1), negativeBound}) <= 0 &&
           SignOfSum({TermOf(expected, 1), TermOf(output, -1), negativeBound}) <= 0;
}

// The digits of a product: a relative tolerance of at most 18 digits times
// a number of at most 255.
struct ProductDigits {
    unsigned char Digits[ShortTextLimit + ToleranceDigitLimit + 1];
};

// tolerance x |value| as a term: the digits of value times those of the
// tolerance read as one integer (below 10^18, so no step overflows 64 bits),
// from the lowest digit up.
Term ScaledBound(const DecimalReal &value, const DecimalReal &tolerance, ProductDigits &product) {
    if (value.DigitCount == 0 || tolerance.DigitCount == 0) return {product.Digits, 0, 0, 1};
    uint64_t factor = 0;
    for (int i = 0; i < tolerance.DigitCount; ++i) factor = factor * 10 + tolerance.Digits[i];
    unsigned char lowestFirst[sizeof product.Digits];
    int count = 0;
    uint64_t carry = 0;
    for (int i = value.DigitCount - 1; i >= 0; --i, carry /= 10) {
        carry += value.Digits[i] * factor;
        lowestFirst[count++] = static_cast<unsigned char>(carry % 10);
    }
    for (; carry > 0; carry /= 10) lowestFirst[count++] = static_cast<unsigned char>(carry % 10);
    for (int i = 0; i < count; ++i) product.Digits[i] = lowestFirst[count - 1 - i];
    // value = its digits x 10^(Exponent - DigitCount), and so the tolerance
    int32_t exponent = value.Exponent - value.DigitCount + tolerance.Exponent - tolerance.DigitCount + count;
    return {product.Digits, count, exponent, 1};
}

// The expected value is the reference of the relative difference.
bool WithinTolerance(const DecimalReal &expected, const DecimalReal &output, const TaskSettings &settings) {
    if (DifferenceAtMost(expected, output, TermOf(settings.AbsoluteTolerance, 1))) return true;
    ProductDigits product;
    return DifferenceAtMost(expected, output, ScaledBound(expected, settings.RelativeTolerance, product));
}

// The next token pair: nullptr when it is alike, else its verdict. A number
// is at most 255 bytes, so a pair of numbers is whole in the first parts.
const char *PairVerdict(const TaskSettings &settings) {
    TokenPair pair;
    bool sameBytes = ReadTokenPair(ExpFile, OutFile, pair, settings.Letters);
    DecimalReal expected, output;
    if (!pair.ALonger && !pair.BLonger && ParseDecimal(pair.A, expected) && ParseDecimal(pair.B, output))
        return WithinTolerance(expected, output, settings) ? nullptr : Inexact;
    return sameBytes ? nullptr : Wrong;
}

// Walks the token pairs in order; the first pair that differs, or the file
// that ends first, decides. What both files hold alike is passed in bulk.
const char *Verdict(const TaskSettings &settings) {
    SkipByteOrderMark(ExpFile);
    SkipByteOrderMark(OutFile);
    for (;;) {
        SkipAlikeTokens(ExpFile, OutFile, false);  // alike bytes: the same tokens
        bool expectedEnded = SeekTextEnd(ExpFile);
        bool outputEnded = SeekTextEnd(OutFile);
        if (expectedEnded) return outputEnded ? Correct : TooMany;
        if (outputEnded) return TooFew;
        if (const char *verdict = PairVerdict(settings)) return verdict;
    }
}

}  // namespace

void CheckTest() {
    const char *verdict = Verdict(SettingsOfTask(ToleranceKeys | LetterCaseKey));
    CheckIo();  // a file that could not be read gives no verdict
    if (verdict == Correct) SetScore(1, MaxScore(1));
    SetMessage(1, "%s", verdict);
}
