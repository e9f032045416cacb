// ReadInt: token gathering, the integer syntax and its limits, blanks, line
// ends and the end of text, each case under every read block size.
#include "TextTestSupport.h"

namespace textfiles_test {
namespace {

// With ten digits behind them these make exactly 32 bytes, the longest token taken in one read.
// The definition must stay above the table, which uses it during initialization.
const std::string Zeros22(22, '0');

// Decimal stops at 2147483647, but hexadecimal covers all 32 bits: $FFFFFFFF is -1, and -$80000000
// is -2147483648 again. Leading zeros count towards the 32 bytes, so 21 zeros and 10000000000 form
// one token that is too large, and the remaining 00000007 is read as 7. The end of the text gives
// 0 without an error, while a lone sign gives 106.
const ScriptCase ReadIntCases[] = {
    {"decimal and signs", "0 7 +7 -7 007 -0 +0000000000000000000012", "I I I I I I I I", "0 7 7 -7 7 0 12 0"},
    {"decimal limits", "2147483647 -2147483648 2147483648 -2147483649 +2147483647",
     "I I I I I", "2147483647 -2147483648 0!106 0!106 2147483647"},
    {"overflow far past the limit", "4294967296 99999999999 -99999999999", "I I I", "0!106 0!106 0!106"},
    {"hexadecimal", "$0 $ff $FF $7FFFFFFF $80000000 $FFFFFFFF -$1 +$A -$80000000 $0000000001",
     "I I I I I I I I I I", "0 255 255 2147483647 -2147483648 -1 -1 10 -2147483648 1"},
    {"hexadecimal limits", "$100000000 $FFFFFFFFF -$100000000 $000000000FFFFFFFF", "I I I I",
     "0!106 0!106 0!106 -1"},
    {"invalid tokens", "+ - $ -$ +- --1 $-1 1- 0x10 $g 1.5 1e5 \xFF 5\x7F", "I I I I I I I I I I I I I I",
     "0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106 0!106"},
    {"invalid token stays consumed", "12abc 34", "I I", "0!106 34"},
    {"invalid token right before a line end", "12abc\r\n34", "I A S I", "0!106 1 S 34"},
    {"40 digits are two tokens", Zeros22 + "1234567890" + "12345678", "I I I", "1234567890 12345678 0"},
    {"first 32 of 40 digits too large", std::string(21, '0') + "10000000000" + "00000007", "I I",
     "0!106 7"},
    {"40 ones", std::string(40, '1'), "I I", "0!106 11111111"},
    {"a sign behind the cut starts the next token", std::string(31, '0') + "5-3", "I I", "5 -3"},
    {"blanks are every byte up to 0x20", std::string("\t\x01\x1F \x0B\x0C", 6) + std::string(1, '\0') + "5" +
         std::string(1, '\0') + "6\x1F" "7",
     "I I I I", "5 6 7 0"},
    {"line ends are blanks", "\r\n\r\n  \n\r 42\r\n\r\n-3\r", "I I I T", "42 -3 0 1"},
    {"the byte after a token stays unread", "5\r\nx", "I A L255 S L255", "5 1 [] S [x]"},
    {"0x1A ends the text", "12\x1A" "34", "I I I T L255", "12 0 0 1 []"},
    {"0x1A after blanks", " \r\n \x1A 9", "I T", "0 1"},
    {"0x1A directly after a sign", "-\x1A" "5", "I I", "0!106 0"},
    {"empty file", "", "I I T", "0 0 1"},
    {"blanks only", "  \t\r\n \n ", "I T A E", "0 1 1 1"},
    {"token at the physical end", "  -77", "I T I", "-77 1 0"},
    {"a token across the real block end", std::string(TextBufferSize - 3, ' ') + "123456 8", "I I",
     "123456 8"},
    {"32-byte cut across the real block end", std::string(TextBufferSize - 5, ' ') + Zeros22 + "1234567890" + "9",
     "I I", "1234567890 9"},
};

class ReadIntRow : public ScriptRowTest {};

// With TextBufferSize - 3 blanks the block ends after 123, and the token must still come out as
// 123456. With TextBufferSize - 5 the 32-byte count has to run on across the block end.
TEST_P(ReadIntRow, ReadsTheTokensOfTheTable) { ExpectRow(); }

INSTANTIATE_FOR_ROWS_AND_BLOCKS(ReadIntRow, ReadIntCases);

}  // namespace
}  // namespace textfiles_test
