// Task PERM, a trial of the judgment API: the test input holds n; the
// answer is a permutation of 1..n in which no two neighbours differ by 1,
// or NONE when there is no such permutation. The expected output holds one
// such permutation, or NONE: it tells whether there is any.
#include "checker/Judgment.h"

namespace {

constexpr int32_t MaxN = 100000;

// The contestant's permutation, whose first number is first: each number
// 1..n once, and no two neighbours differing by 1.
RowVerdict JudgePermutation(int32_t n, int32_t first) {
    bool seen[MaxN + 1] = {};
    int32_t previous = 0, value = first;
    for (int32_t i = 1; i <= n; ++i, previous = value) {
        if (i > 1 && SeekTextEnd(OutFile)) return Reject(MessageTooFew);
        if (i > 1 && !TryReadInt(OutFile, &value)) return Reject(MessageFormatError);
        if (value < 1 || value > n) return Reject("HIBA: %d nincs 1 \xE9s %d k\x94z\x94tt", value, n);
        if (seen[value]) return Reject("HIBA: %d k\xE9tszer szerepel", value);
        if (i > 1 && (value - previous == 1 || previous - value == 1))
            return Reject("HIBA: %d \xE9s %d szomsz\xE9" "dos", previous, value);
        seen[value] = true;
    }
    return SeekTextEnd(OutFile) ? Accept() : Reject(MessageTooMany);
}

bool IsNone(const ShortText &token) { return TextsEqual(token, TextOf("NONE")); }

RowVerdict Judge(int32_t n) {
    ShortText expected, answer;
    ReadToken(ExpFile, expected);
    int32_t first = 0;
    Require(IsNone(expected) || ParseInt(expected, &first));
    if (SeekTextEnd(OutFile)) return Reject(MessageTooFew);
    if (ReadToken(OutFile, answer) || !(IsNone(answer) || ParseInt(answer, &first))) return Reject(MessageFormatError);
    if (IsNone(answer)) return !IsNone(expected) ? Reject(MessageWrong) : SeekTextEnd(OutFile) ? Accept() : Reject(MessageTooMany);
    RowVerdict verdict = JudgePermutation(n, first);
    Require(!verdict.FullScore || !IsNone(expected));  // a right permutation where NONE is expected
    return verdict;
}

}  // namespace

void CheckTest() { Record(1, Judge(ReadInt(InpFile, 1, MaxN))); }
