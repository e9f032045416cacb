// Task STAT, a trial of the judgment API with three score rows per test:
// the test input holds n, then n numbers; the answer is three numbers, each
// scored in its own row: their sum, their maximum, and a position (1..n) of
// the maximum, any of them when it stands more than once. The expected
// output holds the three, with one such position.
#include "checker/Judgment.h"

namespace {

constexpr int32_t MaxN = 100000;
constexpr int32_t MaxValue = 10000;  // so the sum fits 32 bits

// Read anew by every test, up to its n.
int32_t Values[MaxN + 1];

// A row's verdict on the output's next number: right when right(number).
template <typename Right>
RowVerdict JudgeNext(Right right) {
    int32_t given = 0;
    if (SeekTextEnd(OutFile)) return Reject(MessageTooFew);
    if (!TryReadInt(OutFile, &given)) return Reject(MessageFormatError);
    return right(given) ? Accept() : Reject(MessageWrong);
}

}  // namespace

void CheckTest() {
    int32_t n = ReadInt(InpFile, 1, MaxN);
    int32_t sum = 0, maximum = -MaxValue;
    for (int32_t i = 1; i <= n; ++i) {
        Values[i] = ReadInt(InpFile, -MaxValue, MaxValue);
        sum += Values[i];
        maximum = Values[i] > maximum ? Values[i] : maximum;
    }
    auto atMaximum = [&](int32_t position) { return position >= 1 && position <= n && Values[position] == maximum; };
    Require(ReadInt(ExpFile, INT32_MIN, INT32_MAX) == sum);
    Require(ReadInt(ExpFile, INT32_MIN, INT32_MAX) == maximum);
    Require(atMaximum(ReadInt(ExpFile, 1, n)));
    Record(1, JudgeNext([&](int32_t given) { return given == sum; }));
    Record(2, JudgeNext([&](int32_t given) { return given == maximum; }));
    Record(3, JudgeNext(atMaximum));
}
