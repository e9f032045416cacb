// ReadToken, ReadTokenRest and SeekTextEnd: the text as tokens of any
// length, a part of at most 255 bytes at a time, under every read block
// size; and ParseReal, the real syntax in a text.
#include "TextTestSupport.h"

#include <cmath>

namespace textfiles_test {
namespace {

// Takes the bytes as they are, without Shown; that works because TokenOf gives only letters, which
// Shown leaves unchanged.
std::string Part(const std::string &token, size_t from, size_t length) { return "[" + token.substr(from, length) + "]"; }

// Must stand before TokenCases, which copies it during static initialization; within one source
// file that runs in order of definition. The 600 bytes split into parts of 255, 255 and 90.
const std::string Long = TokenOf(600);

// A "+" promises at least one more byte: 255 bytes come without it and the next Q is empty, while
// 256 bytes give "+" and then one byte. Literals such as "\x1A" "cd" are split because a hex
// escape would otherwise swallow the following c and d. In the block-end rows, 'x' is the last
// byte of the first TextBufferSize bytes with "yz" beyond it, and Long has 100 bytes before that
// point and 500 after.
const ScriptCase TokenCases[] = {
    {"blanks and line ends between tokens count alike", "ab  cd\r\n\n ef\r\rgh\r\n", "K K K K K Z",
     "[ab] [cd] [ef] [gh] [] 1"},
    {"an LF alone separates tokens", "ab\ncd", "K K", "[ab] [cd]"},
    {"control bytes separate tokens", std::string("a\0b\x01" "c\x7F" "d", 7), "K K K", "[a] [b] [c\\x7Fd]"},
    {"bytes above 0x7F are token bytes", "\xFF\x80\xA0 x", "K K", "[\\xFF\\x80\\xA0] [x]"},
    {"0x1A ends the text", "ab\x1A" "cd ef", "K K Z T", "[ab] [] 1 1"},
    {"0x1A after blanks", "ab \r\n\x1A" "cd", "K Z K", "[ab] 1 []"},
    {"empty file", "", "Z K Q T", "1 [] [] 1"},
    {"blanks and line ends only", " \t\r\n\n\r ", "Z K", "1 []"},
    {"SeekTextEnd stops at a token, SeekLineEnd at the CR", "  \r\n x", "E Z K", "1 0 [x]"},
    {"ReadTokenRest does not skip blanks", "ab cd", "K Q Q K", "[ab] [] [] [cd]"},
    {"a token of 255 bytes is read whole", TokenOf(255) + " z", "K Q K", Part(TokenOf(255), 0, 255) + " [] [z]"},
    {"a token of 256 bytes goes on", TokenOf(256) + "\r\nz", "K Q Q K",
     Part(TokenOf(256), 0, 255) + "+ " + Part(TokenOf(256), 255, 1) + " [] [z]"},
    {"a token of 600 bytes in three parts", Long, "K Q Q Q Z",
     Part(Long, 0, 255) + "+ " + Part(Long, 255, 255) + "+ " + Part(Long, 510, 90) + " [] 1"},
    {"a long token ended by 0x1A", TokenOf(300) + "\x1A" "q", "K Q K",
     Part(TokenOf(300), 0, 255) + "+ " + Part(TokenOf(300), 255, 45) + " []"},
    {"a token after blanks across the real block end", std::string(TextBufferSize - 1, ' ') + "xyz", "K Z",
     "[xyz] 1"},
    {"a long token across the real block end", std::string(TextBufferSize - 100, '\n') + Long, "K Q Q",
     Part(Long, 0, 255) + "+ " + Part(Long, 255, 255) + "+ " + Part(Long, 510, 90)},
    {"numbers read as tokens", "-1.5e3 $FF", "K I", "[-1.5e3] 255"},
};

class TokenRow : public ScriptRowTest {};

TEST_P(TokenRow, ReadsTheTokensOfTheTable) { ExpectRow(); }

// Crosses each row with the five read block sizes; the expected trace is the same for all, since
// the block size must not show in the results.
INSTANTIATE_FOR_ROWS_AND_BLOCKS(TokenRow, TokenCases);

struct RealTextCase {
    const char *Name;
    std::string Text;
    bool IsReal;
    long double Value;  // when IsReal
};

void PrintTo(const RealTextCase &c, std::ostream *os) { *os << c.Name; }

// The limit is 64 bytes: "0." with 62 zeros is read, with 63 it is refused although the value
// would be the same. 1e4933 lies beyond the largest x87 long double, about 1.19e4932, and "0e4999"
// is refused for its exponent although the number is zero.
const RealTextCase RealTexts[] = {
    {"Integer", "42", true, 42.0L},
    {"Fraction", "-0.25", true, -0.25L},
    {"PlusSignAndExponent", "+1.5E-3", true, 0.0015L},
    {"LowerCaseExponent", "2e2", true, 200.0L},
    {"PointFirst", ".5", true, 0.5L},
    {"PointLast", "5.", true, 5.0L},
    {"PointAloneIsZero", ".", true, 0.0L},
    {"SixtyFourBytes", "0." + std::string(62, '0'), true, 0.0L},
    {"SixtyFiveBytes", "0." + std::string(63, '0'), false, 0},
    {"Empty", "", false, 0},
    {"Hexadecimal", "$10", false, 0},
    {"Letters", "1.5x", false, 0},
    {"ExponentAlone", "e5", false, 0},
    {"TwoPoints", "1.2.3", false, 0},
    {"Infinity", "inf", false, 0},
    {"TooLarge", "1e4933", false, 0},
    {"ExponentBeyondItsLimit", "0e4999", false, 0},
    {"BlankInside", "1 2", false, 0},
};

class ParseRealTest : public ::testing::TestWithParam<RealTextCase> {};

TEST_P(ParseRealTest, ReadsTheWholeTextAsOneReal) {
    const RealTextCase &c = GetParam();
    // No row has the value -7, so finding it afterwards proves that a refused text left the
    // variable alone.
    long double value = -7.0L;
    EXPECT_EQ(ParseReal(Text(c.Text), &value), c.IsReal);
    // An exact comparison: "+1.5E-3" must give the very long double that the compiler makes of
    // 0.0015L.
    EXPECT_EQ(value, c.IsReal ? c.Value : -7.0L);
    // A refusal is told only by the result and sets no error. Nothing in this test clears IoError
    // first, so it relies on earlier tests having left none pending.
    EXPECT_EQ(IoError, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseRealTest, ::testing::ValuesIn(RealTexts),
                         [](const ::testing::TestParamInfo<RealTextCase> &info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace textfiles_test
