// The checker's messages: each is recognised by its exact bytes and decodes
// to its Hungarian text; other bytes follow the one documented rule; names
// keep well-formed UTF-8 and show every other byte escaped.
#include <gtest/gtest.h>

#include <string>

#include "report/Messages.h"

using report::Verdict;

namespace {

struct KnownCase {
    const char *Name;
    // Bytes as a checker writes them, not UTF-8: á is \xE1 in one place and \xA0 in another, even
    // within one message.
    std::string Bytes;
    char Symbol;
    const char *CsvName;
    const char *Decoded;  // UTF-8
};

// A failure names the row rather than its bytes.
void PrintTo(const KnownCase &c, std::ostream *os) { *os << c.Name; }

// Each of the first fifteen rows pairs one message with its own verdict; the rest are "other". The
// literals are split after \x94 because the b that follows would be read as another hex digit.
const KnownCase KnownCases[] = {
    {"Correct", "HELYES", '+', "correct", "HELYES"},
    {"WrongAnswer", "HIBA: A megold\xE1s hib\xA0s", 'W', "wrong_answer", "HIBA: A megoldás hibás"},
    {"FormatError", "HIBA: Output form\xE1tum hiba", 'F', "format_error", "HIBA: Output formátum hiba"},
    {"TooManyNumbers", "HIBA: T\x94" "bb sz\xA0mot \xA1rt ki", 'M', "too_many_numbers", "HIBA: Több számot írt ki"},
    {"MoreTokens", "HIBA: T\x94" "bb adatot \xA1rt ki", 'L', "more_output", "HIBA: Több adatot írt ki"},
    {"FewerTokens", "HIBA: Kevesebb adatot \xA1rt ki", 'U', "less_output", "HIBA: Kevesebb adatot írt ki"},
    {"Inexact", "HIBA: Pontatlan eredm\xE9ny", 'P', "inexact_number", "HIBA: Pontatlan eredmény"},
    {"MissingRow", "HIBA: Hi\xA0nyzik a sor", 'R', "missing_row", "HIBA: Hiányzik a sor"},
    {"TimeLimit", "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s", 'T', "time_limit", "HIBA: Időlimit túllépés"},
    {"NoOutput", "HIBA: Nincs output \xE1llom\xE1ny", 'O', "no_output", "HIBA: Nincs output állomány"},
    {"NoProgram", "HIBA: nincs EXE \xE1llom\xE1ny!", 'X', "no_program", "HIBA: nincs EXE állomány!"},
    {"NoTimeFile", "TEST ERROR: Time file not found", 'S', "test_error_time_file", "TEST ERROR: Time file not found"},
    {"NoTestInput", "TEST ERROR: Test input not found", 'I', "test_error_input", "TEST ERROR: Test input not found"},
    {"NoExpectedOutput", "TEST ERROR: Test output not found", 'E', "test_error_expected_output",
     "TEST ERROR: Test output not found"},
    {"Empty", "", '-', "not_judged", ""},
    // Near misses are other messages: a verdict is the whole message.
    {"TrailingBlank", "HELYES ", '?', "other", "HELYES "},
    {"LowerCase", "helyes", '?', "other", "helyes"},
    {"Latin2WrongAnswer", "HIBA: A megold\xE1s hib\xE1s", '?', "other", "HIBA: A megoldás hibás"},
    {"ConsoleSpelling", "TEST ERROR: Test outpout not found", '?', "other", "TEST ERROR: Test outpout not found"},
    {"OtherBytesEscaped", "x\x81\x82\\y\x01\x7F\xFF", '?', "other", "x\\x81\\x82\\x5Cy\\x01\\x7F\\xFF"},
    {"KnownLettersInOtherText", "Hib\xA0s \xE9rt\xE9k", '?', "other", "Hibás érték"},
};

class KnownMessage : public testing::TestWithParam<KnownCase> {};

TEST_P(KnownMessage, HasItsVerdictAndText) {
    const KnownCase &c = GetParam();
    // Classification looks at the raw bytes, not the decoded text: Latin2WrongAnswer decodes to
    // the same text as WrongAnswer, yet has \xE1 where that has \xA0 and so is "other".
    const report::VerdictInfo &info = report::Info(report::Classify(c.Bytes));
    EXPECT_EQ(info.Symbol, c.Symbol);
    EXPECT_EQ(info.CsvName, c.CsvName);
    // Known letters become UTF-8 in any message; a byte with no letter is written \xNN, and so is
    // the backslash (\x5C), which keeps escapes distinct from text that merely looks like one.
    EXPECT_EQ(report::DecodeMessage(c.Bytes), c.Decoded);
}

INSTANTIATE_TEST_SUITE_P(Messages, KnownMessage, testing::ValuesIn(KnownCases),
                         [](const testing::TestParamInfo<KnownCase> &info) { return info.param.Name; });

TEST(Messages, EveryVerdictHasItsOwnSymbol) {
    std::size_t count = 0;
    const report::VerdictInfo *all = report::AllVerdicts(count);
    // The 15 recognised messages and "other". An ASSERT, because the loop below reads count
    // entries.
    ASSERT_EQ(count, 16u);
    std::string symbols;
    for (std::size_t i = 0; i < count; ++i) symbols += all[i].Symbol;
    // One string checks the order of the table as well as the symbols, so a new verdict or a new
    // order has to be entered here too.
    EXPECT_EQ(symbols, "+WFMLUPRTOXSIE-?");
}

TEST(Messages, EscapeShowsEveryByteOutsidePrintableAscii) {
    // Unlike DecodeMessage, this turns \xE1 and \xA0 into escapes and not letters.
    EXPECT_EQ(report::EscapeBytes("HIBA: A megold\xE1s hib\xA0s"), "HIBA: A megold\\xE1s hib\\xA0s");
    // The length 7 is given because the string holds a zero byte, at which a plain literal would
    // end. The bytes are a, 0, b, backslash, 1F, blank and ~; the last two stay as they are.
    EXPECT_EQ(report::EscapeBytes(std::string("a\0b\\\x1F ~", 7)), "a\\x00b\\x5C\\x1F ~");
    EXPECT_TRUE(report::IsPlainAscii("HELYES ~"));
    // A backslash is printable ASCII but gets escaped, so it does not count as plain.
    EXPECT_FALSE(report::IsPlainAscii("a\\b"));
    EXPECT_FALSE(report::IsPlainAscii("\xE1"));
}

struct NameCase {
    const char *Name;
    std::string Bytes;
    const char *Shown;
    // Terminal columns of the shown text, not bytes or characters: "Kovács Éva" is 12 bytes and 10
    // columns, the two CJK characters are 4 columns.
    std::size_t Width;
};

// A failure names the row rather than its bytes.
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.Name; }

// An escaped byte takes four columns, so a\xC2\x85b has 1 + 2 * 4 + 1 = 10. Ill-formed sequences
// (cut, overlong, surrogate) are escaped byte by byte, as are well-formed controls, line
// separators, zero-width spaces and direction marks.
const NameCase NameCases[] = {
    {"Ascii", "alice", "alice", 5},
    {"Spaces", "Kiss Anna", "Kiss Anna", 9},
    {"Utf8", "Kovács Éva", "Kovács Éva", 10},
    {"FourByteUtf8", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80", 3},  // a wide emoji
    {"WideCjk", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", 4},
    {"CombiningAcute", "Jose\xCC\x81", "Jose\xCC\x81", 4},
    {"C1NextLine", "a\xC2\x85" "b", "a\\xC2\\x85b", 10},
    {"C1Csi", "a\xC2\x9B" "31m", "a\\xC2\\x9B31m", 12},
    {"RightToLeftOverride", "x\xE2\x80\xAE" "gpj.exe", "x\\xE2\\x80\\xAEgpj.exe", 20},
    {"RightToLeftIsolate", "\xE2\x81\xA7" "a", "\\xE2\\x81\\xA7a", 13},
    {"LineSeparator", "a\xE2\x80\xA8" "b", "a\\xE2\\x80\\xA8b", 14},
    {"ZeroWidthSpace", "a\xE2\x80\x8B" "b", "a\\xE2\\x80\\x8Bb", 14},
    {"Escape", "a\x1B[2Jb", "a\\x1B[2Jb", 9},
    {"Latin2Byte", "Kov\xE1" "cs", "Kov\\xE1cs", 9},
    {"CutSequence", "ab\xC3", "ab\\xC3", 6},
    {"Overlong", "\xC0\xAF", "\\xC0\\xAF", 8},
    {"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", 12},
    {"ControlAndBackslash", "a\tb\\c", "a\\x09b\\x5Cc", 11},
};

class DirectoryName : public testing::TestWithParam<NameCase> {};

TEST_P(DirectoryName, IsShownAsUtf8) {
    const std::string shown = report::DisplayName(GetParam().Bytes);
    EXPECT_EQ(shown, GetParam().Shown);
    // Measured on the shown text, since that is what gets printed and escapes widen it.
    EXPECT_EQ(report::DisplayWidth(shown), GetParam().Width);
}

INSTANTIATE_TEST_SUITE_P(Messages, DirectoryName, testing::ValuesIn(NameCases),
                         [](const testing::TestParamInfo<NameCase> &info) { return info.param.Name; });

}  // namespace
