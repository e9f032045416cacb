// Float48: storing rounds to a 40-bit significand (a first dropped bit of 1
// rounds the magnitude up, with the carry into the exponent), magnitudes
// below 2^-128 give 0, 2^127 or more stops the run with 205; loading is exact.
#include "TextTestSupport.h"
#include "support/RowName.h"
#include "support/SourceNumbers.h"

#include <cmath>
#include <regex>
#include <unistd.h>

namespace textfiles_test {
namespace {

// Scaling 1 by a power of two is exact, so the table values built from it carry no rounding of
// their own.
long double Pow2(int exponent) { return ldexpl(1.0L, exponent); }

struct StoreCase {
    const char *Name;
    long double Stored;
    long double Loaded;
};

// For values from 1 up to 2 the last kept bit is 2^-39, so 2^-40 is the first dropped one. 1 +
// 2^-40 lies exactly halfway and goes up to 1 + 2^-39, where rounding to even would give 1. Just
// below 2^127 the last kept bit is 2^87. Taking 2^86 + 2^64 away from 2^127 leaves the first
// dropped bit 0, so the value is cut to 2^127 - 2^87.
const StoreCase StoreCases[] = {
    {"zero", 0.0L, 0.0L},
    {"one", 1.0L, 1.0L},
    {"minus one", -1.0L, -1.0L},
    {"40 significant bits are kept", 1.0L + Pow2(-39), 1.0L + Pow2(-39)},
    {"first dropped bit 1 rounds up", 1.0L + Pow2(-40), 1.0L + Pow2(-39)},
    {"rounding up an odd last bit", 1.0L + Pow2(-39) + Pow2(-40), 1.0L + Pow2(-38)},
    {"first dropped bit 0 cuts", 1.0L + Pow2(-41), 1.0L},
    {"first dropped bit 0 cuts all lower ones", 1.0L + Pow2(-40) - Pow2(-63), 1.0L},
    {"negative rounds its magnitude up", -(3.0L + Pow2(-39)), -(3.0L + Pow2(-38))},
    {"carry into the exponent", 2.0L - Pow2(-40), 2.0L},
    {"carry into the exponent, negative", -(Pow2(10) - Pow2(-31)), -Pow2(10)},
    {"2^-128 is the smallest magnitude", Pow2(-128), Pow2(-128)},
    {"-2^-128", -Pow2(-128), -Pow2(-128)},
    {"just below 2^-128 gives 0 before rounding", Pow2(-128) * (1.0L - Pow2(-64)), 0.0L},
    {"2^-129 gives 0", Pow2(-129), 0.0L},
    {"negative tiny gives 0", -Pow2(-200), 0.0L},
    {"smallest long double gives 0", LDBL_TRUE_MIN, 0.0L},
    {"carry up from the smallest exponent", Pow2(-128) * (2.0L - Pow2(-40)), Pow2(-127)},
    {"largest magnitude", Pow2(127) - Pow2(87), Pow2(127) - Pow2(87)},
    {"largest magnitude, negative", -(Pow2(127) - Pow2(87)), -(Pow2(127) - Pow2(87))},
    {"just under the rounding to 2^127", Pow2(127) - Pow2(86) - Pow2(64), Pow2(127) - Pow2(87)},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const StoreCase &c, std::ostream *os) { *os << c.Name; }

class Float48Store : public ::testing::TestWithParam<StoreCase> {};

TEST_P(Float48Store, LoadsTheValueOfTheTable) {
    const StoreCase &c = GetParam();
    // Compared without tolerance, as the expected values fit in 40 bits; a zero of either sign
    // equals 0.
    EXPECT_EQ(LoadFloat48(StoreFloat48(c.Stored)), c.Loaded);
}

INSTANTIATE_TEST_SUITE_P(Float48Test, Float48Store, ::testing::ValuesIn(StoreCases), ByRowName());

// Shared by the rounding and the too-large tables, which need no expected result: one computes its
// bound, the other expects a stop.
struct ValueCase {
    const char *Name;
    long double Value;
};

void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.Name; }

class Float48Rounding : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Float48Rounding, StoredValueIsWithinHalfAUnitAndStable) {
    const long double x = GetParam().Value;
    // For |x| from 2^e up to 2^(e+1) half a unit is 2^(e-40), which is never more than |x| *
    // 2^-40. For 0.1, e is -4: half a unit is 2^-44 and the bound is 1.6 times that.
    long double loaded = LoadFloat48(StoreFloat48(x));
    // Within half a unit of the 40th bit, and a fixed point of storing.
    EXPECT_LE(fabsl(loaded - x), ldexpl(fabsl(x), -40));
    EXPECT_EQ(LoadFloat48(StoreFloat48(loaded)), loaded);
}

// These need more than 40 bits. 1.7E38 is just under 2^127 (about 1.7014E38) and 1E-38 is above
// 2^-128 (about 2.9E-39), so no row stops the run or becomes 0.
const ValueCase RoundedValues[] = {
    {"0.1", 0.1L},   {"-123.456", -123.456L}, {"3/7", 3.0L / 7.0L},
    {"1E30", 1E30L}, {"-1E-38", -1E-38L},     {"1.7E38", 1.7E38L},
};

INSTANTIATE_TEST_SUITE_P(Float48Test, Float48Rounding, ::testing::ValuesIn(RoundedValues), ByRowName());

TEST(Float48Test, ValueReadByReadRealStores) {
    TempDir dir;
    WriteBytes(dir.File("limit.txt"), "2.5\r\n");
    auto file = NewTextFile();
    MustOpenRead(*file, dir.File("limit.txt"));
    EXPECT_EQ(LoadFloat48(StoreFloat48(ReadReal(*file))), 2.5L);
    CloseFile(*file);
    EXPECT_EQ(TakeIoError(), 0);
}

// The call that stops the run: its line is the location the message names.
constexpr int StoreCallLine = __LINE__ + 1;
void StoreInChild(long double x) { StoreFloat48(x); }

// Used with regex_match, which must cover the whole output, so extra text before or after the
// message fails.
const std::regex RunError205("Runtime error 205 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");

class Float48TooLarge : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Float48TooLarge, StopsTheRunWith205) {
    const long double value = GetParam().Value;
    TempDir dir;
    const std::string out = dir.File("stdout");
    // The stop ends a child process, so its output goes to a file that the parent reads
    // afterwards. If storing returns, _exit(0) gives a status other than 205 and the test fails.
    EXPECT_EXIT(
        {
            StdOutToFile(out);
            StoreInChild(value);
            _exit(0);
        },
        ::testing::ExitedWithCode(205), "");
    std::string printed = ReadBytes(out);
    EXPECT_TRUE(std::regex_match(printed, RunError205)) << Shown(printed);
    // StoreInChild must stay on the physical line right after StoreCallLine, because the constant
    // is __LINE__ + 1. Even a comment between them would make the expected location wrong.
    EXPECT_EQ(printed, RunErrorLine(205, source_numbers::Float48Test, StoreCallLine));
}

// 2^127 - 2^86 is half a unit below 2^127 and is stopped only because it rounds up.
const ValueCase TooLargeValues[] = {
    {"2^127", Pow2(127)},
    {"-2^127", -Pow2(127)},
    {"rounds up to 2^127", Pow2(127) - Pow2(86)},
    {"1.71E38", 1.71E38L},
    {"far beyond", 1E4000L},
};

// GoogleTest runs suites with a DeathTest name before the others.
INSTANTIATE_TEST_SUITE_P(Float48DeathTest, Float48TooLarge, ::testing::ValuesIn(TooLargeValues), ByRowName());

TEST(Float48DeathTest, RealReadAs2E38StopsTheRunWhenStored) {
    TempDir dir;
    WriteBytes(dir.File("limit.txt"), "2E38\r\n");
    const std::string out = dir.File("stdout");
    auto file = NewTextFile();
    MustOpenRead(*file, dir.File("limit.txt"));
    // 2E38 is above 2^127 but well within long double, so reading it must succeed and the stop
    // must come from storing. Status 1 marks a failed read, status 0 a store that returned.
    EXPECT_EXIT(
        {
            StdOutToFile(out);
            long double read = ReadReal(*file);
            if (IoError != 0) _exit(1);
            StoreInChild(read);
            _exit(0);
        },
        ::testing::ExitedWithCode(205), "");
    EXPECT_EQ(ReadBytes(out), RunErrorLine(205, source_numbers::Float48Test, StoreCallLine));
    CloseFile(*file);
    TakeIoError();
}

}  // namespace
}  // namespace textfiles_test
