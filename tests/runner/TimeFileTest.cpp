// The time file's rules: ticks of 5/91 s rounded up, the first tick above a
// limit, the 8 bytes, the tests' suffixes.
#include <gtest/gtest.h>

#include "runner/TimeFile.h"

namespace {

struct TicksCase {
    const char *Name;
    std::int64_t Microseconds;
    std::int32_t Ticks;
};

// One tick is 54945.05 microseconds.
const TicksCase TicksCases[] = {
    {"Nothing", 0, 0},
    {"OneMicrosecond", 1, 1},
    {"JustBelowOneTick", 54945, 1},
    {"JustAboveOneTick", 54946, 2},
    {"FiveSecondsExactly", 5000000, 91},
    {"JustAboveFiveSeconds", 5000001, 92},
    {"HalfSecond", 500000, 10},
};

class TicksTest : public testing::TestWithParam<TicksCase> {};
TEST_P(TicksTest, RoundedUp) { EXPECT_EQ(runner::TicksOf(GetParam().Microseconds), GetParam().Ticks); }
INSTANTIATE_TEST_SUITE_P(Table, TicksTest, testing::ValuesIn(TicksCases),
                         [](const testing::TestParamInfo<TicksCase> &info) { return std::string(info.param.Name); });

// The checker passes ticks x 5 / 91 <= limit: the first tick above is one
// more than the last that passes.
TEST(TimeFile, FirstTickAboveTheLimit) {
    EXPECT_EQ(runner::TicksAbove(5), 92);
    EXPECT_EQ(runner::TicksAbove(2), 37);    // 36.4 ticks pass as 36
    EXPECT_EQ(runner::TicksAbove(0.5L), 10); // 9.1
    EXPECT_EQ(runner::TicksAbove(0), 1);
}

TEST(TimeFile, EightLittleEndianBytes) {
    EXPECT_EQ(runner::TimeFileBytes(92, -1), std::string("\x5C\0\0\0\xFF\xFF\xFF\xFF", 8));
    EXPECT_EQ(runner::TimeFileBytes(0x01020304, 0), std::string("\x04\x03\x02\x01\0\0\0\0", 8));
}

TEST(TimeFile, TestSuffixes) {
    EXPECT_EQ(runner::TestSuffix(1), '1');
    EXPECT_EQ(runner::TestSuffix(9), '9');
    EXPECT_EQ(runner::TestSuffix(10), 'a');
    EXPECT_EQ(runner::TestSuffix(20), 'k');
}

}  // namespace
