// ReadReal: the real syntax, exponent limits, the 64-byte token cut and the
// value's precision, each case under every read block size.
#include "TextTestSupport.h"

#include <cfloat>
#include <cmath>

namespace textfiles_test {
namespace {

// Values here are exact in a 64-bit significand, so they print exactly.
const ScriptCase ReadRealCases[] = {
    {"point forms", ". 5. .5 .E5 +.25 -2.5 007.50", "R R R R R R R", "0 5 0.5 0 0.25 -2.5 7.5"},
    {"exponents", "1.5E+1 1.5e1 15E-1 +3e0 -4E+0002", "R R R R R", "15 15 1.5 3 -400"},
    {"invalid tokens", "E5 e + - +E1 .. 1E 1E+ 1E- 1E5.0 1.2.3 $10 1,5 0x1p3 inf nan 1EE5 --1 1E1E1",
     "R R R R R R R R R R R R R R R R R R R",
     "0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106"},
    {"invalid token stays consumed", "1e5x 7", "R R", "0!106 7"},
    {"exponent is a token of its own after a blank", "1 E5", "R R", "1 0!106"},
    {"exponent limits", "0E4998 0E4999 0E-4998 0E-4999 1E4999 1E-4999", "R R R R R R",
     "0 0!106 0 0!106 0!106 0!106"},
    {"below the smallest magnitude is no error", "1E-4998 3E-4960", "R R", "0 0"},
    {"too large for the real type", "2E4932 -2E4932 1E4933 1E4998", "R R R R", "0!106 0!106 0!106 0!106"},
    {"hexadecimal exponent", "1E$10 25E-$2 5E$FFFFFFFF 0E$1386 0E$1387 0E-$1386 1E$100000000", "R R R R R R R",
     "10000000000000000 0.25 0.5 0 0!106 0 0!106"},
    {"64-bit significand", "12345678901234567890 18446744073709551615", "R R",
     "12345678901234567890 18446744073709551615"},
    {"64-byte cut", std::string(63, '0') + "12 1." + std::string(62, '0') + "25", "R R R R", "1 2 1 25"},
    {"the byte after a token stays unread", "1.5\r\n2", "R A S R", "1.5 1 S 2"},
    {"0x1A ends the text", "2.5\x1A" "7", "R R T", "2.5 0 1"},
    {"empty file", "", "R T", "0 1"},
    {"a token across the real block end", std::string(TextBufferSize - 2, ' ') + "0.125 -8", "R R", "0.125 -8"},
};

class ReadRealRow : public ScriptRowTest {};

// In the row "64-byte cut", 63 zeros and the 1 fill the first token, so the 2 is read as a number
// of its own; likewise "1." with 62 zeros gives 1 and leaves 25. Exponents are limited as written,
// to 4998 either way: 0E4999 is an error although its value would be 0, while 1E-4998 is accepted
// and gives 0.
TEST_P(ReadRealRow, ReadsTheTokensOfTheTable) { ExpectRow(); }

INSTANTIATE_FOR_ROWS_AND_BLOCKS(ReadRealRow, ReadRealCases);

// Values that a 64-bit significand cannot hold exactly: the result is the
// nearest real or a neighbour of it.
struct RoundedCase {
    // Also the text put into the file, so it must be a valid token for ReadReal.
    const char *Name;  // the token
    long double Value;
};

void PrintTo(const RoundedCase &c, std::ostream *os) { *os << c.Name; }

// .1E4933 is 1E4932 and fits, although 1E4933 would not. 11897.3E4928 lies just below the largest
// long double, and 1E-4940 is subnormal.
const RoundedCase RoundedCases[] = {
    {"0.1", 0.1L},
    {"-7E-3", -7E-3L},
    {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288L},
    {"123456789012345678901234567890", 123456789012345678901234567890.0L},
    {"1E-$10", 1E-16L},
    {".1E4933", 1E4932L},
    {"11897.3E4928", 1.18973E4932L},
    {"1E-4940", 1E-4940L},
};

class ReadRealRounded : public BlockRowTest<RoundedCase> {};

TEST_P(ReadRealRounded, InexactValuesAreWithinOneUnit) {
    const RoundedCase &c = TheRow();
    // The blank in front must be skipped, and the CR behind ends the token.
    TextFile &file = OpenContent(std::string(" ") + c.Name + "\r\n");
    long double read = ReadReal(file);
    EXPECT_EQ(IoError, 0);
    // LDBL_EPSILON times the value is between one and two steps of the significand. For 1E-4940
    // that product underflows to 0, so the smallest subnormal, which is the step in that range, is
    // the lower limit.
    long double unit = fmaxl(fabsl(c.Value) * LDBL_EPSILON, LDBL_TRUE_MIN);
    EXPECT_LE(fabsl(read - c.Value), unit) << "read " << read;
    // The CR must still be unread after the token.
    EXPECT_TRUE(AtLineEnd(file));
}

INSTANTIATE_FOR_ROWS_AND_BLOCKS(ReadRealRounded, RoundedCases);

}  // namespace
}  // namespace textfiles_test
