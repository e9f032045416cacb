// Reading the grade file layout: files the checker can write are read to
// their rows, tests, scores, messages and times; every other file is refused
// with the line and the fault. Each case is also fed one byte at a time, and
// must read the same as when fed whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/GradeLayout.h"

using report::GradeFile;
using report::GradeParser;

namespace {

// One result shape for both ways of feeding, so the same checks serve them. Grade means something
// only while Ok is true.
struct Parsed {
    bool Ok = false;
    GradeFile Grade;
    std::string Error;
};

Parsed ParseWhole(const std::string &bytes) {
    Parsed parsed;
    auto grade = report::ParseGradeFile(bytes, &parsed.Error);
    if (grade) {
        parsed.Ok = true;
        parsed.Grade = *grade;
    }
    return parsed;
}

// Hands over the file one character at a time, so a score field, or the CR and LF of one line end,
// are split between calls and the parser must carry the unfinished line along.
Parsed ParseByteByByte(const std::string &bytes) {
    GradeParser parser;
    // Feed answers false once it wants no more bytes; Finish is still called to end the reading.
    for (char byte : bytes)
        if (!parser.Feed(std::string_view(&byte, 1))) break;
    Parsed parsed;
    // Finish comes before Error, since a fault such as a missing times line is known only when the
    // file has ended.
    auto grade = parser.Finish();
    parsed.Error = parser.Error();
    if (grade) {
        parsed.Ok = true;
        parsed.Grade = *grade;
    }
    return parsed;
}

struct ValidCase {
    const char *Name;
    std::string Bytes;
    // Rows and Tests are checked beside the lists because the lists cannot always show them: a
    // file with three times and no rows has 3 tests but empty Scores.
    int Rows;
    int Tests;
    std::vector<std::vector<int>> Scores;              // [row][test]
    // By row here, while the file goes test by test: with two rows its order is 1.1, 1.2, 2.1,
    // 2.2.
    std::vector<std::vector<std::string>> Messages;    // [row][test]
    std::vector<int32_t> Times;
};

// A failure names the row rather than its bytes.
void PrintTo(const ValidCase &c, std::ostream *os) { *os << c.Name; }

// The longest message that is accepted; BadCases has one of 81 bytes.
const std::string Message80(80, 'x');

// Scores are right-aligned in 3 characters and grow when they need more, so neighbours can touch:
// "  1-100  0" is 1, -100, 0, and "100-32768" is 100 and the lowest 16-bit value. Without tests
// the score lines and the times line are empty, so six empty lines mean five rows and a single one
// means no rows. A message may be empty, but the blank after its row number stays. Bytes above
// 0x7F, control bytes and backslashes come through unchanged.
const ValidCase ValidCases[] = {
    {"ExampleRepeated",
     "  0  1  0\r\n 1.1 HIBA: A megold\xE1s hib\xA0s\r\n 2.1 HELYES\r\n 3.1 HIBA: A megold\xE1s hib\xA0s\r\n18 27 36 \r\n",
     1, 3, {{0, 1, 0}}, {{"HIBA: A megold\xE1s hib\xA0s", "HELYES", "HIBA: A megold\xE1s hib\xA0s"}}, {18, 27, 36}},
    {"TwoRowsThreeTests",
     "  1  0  0\r\n  0  0  0\r\n 1.1 HELYES\r\n 1.2 \r\n 2.1 TEST ERROR: Time file not found\r\n 2.2 \r\n"
     " 3.1 TEST ERROR: Test input not found\r\n 3.2 \r\n18 -1 25 \r\n",
     2, 3, {{1, 0, 0}, {0, 0, 0}},
     {{"HELYES", "TEST ERROR: Time file not found", "TEST ERROR: Test input not found"}, {"", "", ""}},
     {18, -1, 25}},
    {"MissingProgram",
     "  0  0  0\r\n 1.1 HIBA: nincs EXE \xE1llom\xE1ny!\r\n 2.1 \r\n 3.1 \r\n-1 -1 -1 \r\n", 1, 3, {{0, 0, 0}},
     {{"HIBA: nincs EXE \xE1llom\xE1ny!", "", ""}}, {-1, -1, -1}},
    {"NoSectionMatched", "\r\n", 0, 0, {}, {}, {}},
    {"FiveRowsNoTests", "\r\n\r\n\r\n\r\n\r\n\r\n", 5, 0, {{}, {}, {}, {}, {}}, {{}, {}, {}, {}, {}}, {}},
    {"NoRowsTimesOnly", "18 0 25 \r\n", 0, 3, {}, {}, {18, 0, 25}},
    {"NegativeWideScoreTouches", "  1-100  0\r\n 1.1 \r\n 2.1 \r\n 3.1 \r\n0 0 0 \r\n", 1, 3, {{1, -100, 0}},
     {{"", "", ""}}, {0, 0, 0}},
    {"WideScoreAfterNarrow", "  11000 -5\r\n 1.1 \r\n 2.1 \r\n 3.1 \r\n0 0 0 \r\n", 1, 3, {{1, 1000, -5}},
     {{"", "", ""}}, {0, 0, 0}},
    {"ThreeDigitScoresTouch", "100-32768\r\n 1.1 \r\n 2.1 \r\n999 2147483647 \r\n", 1, 2, {{100, -32768}},
     {{"", ""}}, {999, 2147483647}},
    {"TimesAtTheirLimits", "  1\r\n 1.1 HELYES\r\n-2147483648 \r\n", 1, 1, {{1}}, {{"HELYES"}}, {-2147483648}},
    {"TenTestsTwoDigitNumbers",
     "  1  1  1  1  1  1  1  1  1  0\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n 4.1 HELYES\r\n 5.1 HELYES\r\n"
     " 6.1 HELYES\r\n 7.1 HELYES\r\n 8.1 HELYES\r\n 9.1 HELYES\r\n10.1 HIBA: Nincs output \xE1llom\xE1ny\r\n"
     "1 2 3 4 5 6 7 8 9 10 \r\n",
     1, 10, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
     {{"HELYES", "HELYES", "HELYES", "HELYES", "HELYES", "HELYES", "HELYES", "HELYES", "HELYES",
       "HIBA: Nincs output \xE1llom\xE1ny"}},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"MessageOf80BytesAndOddBytes", "  0  0\r\n 1.1 " + Message80 + "\r\n 2.1 a\\b\x01\x81.\r\n5 6 \r\n", 1, 2,
     {{0, 0}}, {{Message80, "a\\b\x01\x81."}}, {5, 6}},
};

class ValidGradeFile : public testing::TestWithParam<ValidCase> {};

// Returns void because the ASSERT below needs it; when that fails it leaves this function, before
// the unfilled Grade is compared.
void ExpectRead(const ValidCase &c, const Parsed &parsed) {
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    EXPECT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Grade.Rows, c.Rows);
    EXPECT_EQ(parsed.Grade.Tests, c.Tests);
    EXPECT_EQ(parsed.Grade.Scores, c.Scores);
    EXPECT_EQ(parsed.Grade.Messages, c.Messages);
    EXPECT_EQ(parsed.Grade.Times, c.Times);
}

TEST_P(ValidGradeFile, ReadsWhole) { ExpectRead(GetParam(), ParseWhole(GetParam().Bytes)); }

// The same rows again in single bytes; a row that fails here but not in ReadsWhole points to state
// lost between calls to Feed.
TEST_P(ValidGradeFile, ReadsByteByByte) { ExpectRead(GetParam(), ParseByteByByte(GetParam().Bytes)); }

INSTANTIATE_TEST_SUITE_P(Layout, ValidGradeFile, testing::ValuesIn(ValidCases),
                         [](const testing::TestParamInfo<ValidCase> &info) { return info.param.Name; });

struct BadCase {
    const char *Name;
    std::string Bytes;
    // Compared whole, so the line number and the wording are both fixed here.
    const char *Error;
};

// A failure names the row rather than its bytes.
void PrintTo(const BadCase &c, std::ostream *os) { *os << c.Name; }

const std::string Good = "  1  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n18 27 36 \r\n";
const std::string Messages3 = " 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n";

const BadCase BadCases[] = {
    {"Empty", "", "the file is empty"},
    {"LastLineWithoutCrLf", Good.substr(0, Good.size() - 2), "line 5: cut short, no CR LF at its end"},
    {"LastLineWithoutLf", Good.substr(0, Good.size() - 1), "line 5: cut short, no CR LF at its end"},
    {"CutAfterAMessageLine", "  1  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n",
     "the times line is missing: the file ends after the message line of test 2, row 1"},
    {"CutInsideATestsRows", "  1\r\n  0\r\n 1.1 HELYES\r\n",
     "the times line is missing: the file ends after the message line of test 1, row 1"},
    {"ScoresOnly", "  1  1  1\r\n",
     "line 1: not a times line (each time followed by one blank), and no line follows it"},
    {"ScoresAndTimesWithoutMessages", "  1  1  1\r\n18 27 36 \r\n",
     "no message lines: 2 lines without the message lines between the scores and the times"},
    {"LfLineEnds", "  1  1  1\n 1.1 HELYES\n", "line 1: a line that ends in LF without CR"},
    {"CrWithoutLf", "  1  1  1\r 1.1", "line 1: a CR that is not followed by LF"},
    {"FieldTwoWide", " 1  1  1\r\n" + Messages3 + "18 27 36 \r\n", "line 1: not 3 scores in fields of 3 characters"},
    {"FieldFourWide", "   1  1  1\r\n" + Messages3 + "18 27 36 \r\n", "line 1: not 3 scores in fields of 3 characters"},
    {"ScoreNotANumber", "  1  x  1\r\n" + Messages3 + "18 27 36 \r\n",
     "line 1: not 3 scores in fields of 3 characters"},
    {"ScoreWithLeadingZero", "001  1  1\r\n" + Messages3 + "18 27 36 \r\n",
     "line 1: not 3 scores in fields of 3 characters"},
    {"ScoreBeyond16Bits", "40000  1\r\n 1.1 \r\n 2.1 \r\n0 0 \r\n", "line 1: not 2 scores in fields of 3 characters"},
    {"TooFewScores", "  1  1\r\n" + Messages3 + "18 27 36 \r\n", "line 1: not 3 scores in fields of 3 characters"},
    {"EmptyScoreLine", "\r\n 1.1 HELYES\r\n18 \r\n", "line 1: not 1 score in fields of 3 characters"},
    {"TouchingScoresReadTwoWays", "1231234\r\n 1.1 \r\n 2.1 \r\n0 0 \r\n",
     "line 1: scores that touch and read as 2 numbers in more than one way"},
    {"LineAfterTheTimes", Good + "\r\n", "line 6: a line after the times line"},
    {"BytesAfterTheTimes", Good + "x", "line 6: a line after the times line"},
    {"TimesWithoutTrailingBlank", "  1  1  1\r\n" + Messages3 + "18 27 36\r\n",
     "line 5: not a times line (each time followed by one blank)"},
    {"TimesWithTwoBlanks", "  1  1  1\r\n" + Messages3 + "18  27 36 \r\n",
     "line 5: not a times line (each time followed by one blank)"},
    {"TimeBeyond32Bits", "  1\r\n 1.1 HELYES\r\n2147483648 \r\n",
     "line 3: not a times line (each time followed by one blank)"},
    {"TimeMinusZero", "  1\r\n 1.1 HELYES\r\n-0 \r\n", "line 3: not a times line (each time followed by one blank)"},
    {"TooFewTimes", "  1  1  1\r\n" + Messages3 + "18 27 \r\n", "line 5: 2 times for 3 tests"},
    {"MissingTimesLineWithRows", "  1  1  1\r\n" + Messages3, "the times line is missing: the file ends after the "
                                                               "message line of test 3, row 1"},
    {"TestSkipped", "  1  1  1\r\n 1.1 HELYES\r\n 3.1 HELYES\r\n 2.1 HELYES\r\n18 27 36 \r\n",
     "line 3: not the message line of test 2, row 1 (\" 2.1 ...\")"},
    {"NoBlankAfterRow", "  1\r\n 1.1HELYES\r\n18 \r\n", "line 2: not the message line of test 1, row 1 (\" 1.1 ...\")"},
    {"TestNumberNotRightAligned", "  1\r\n1 .1 HELYES\r\n18 \r\n",
     "line 2: not the message line of test 1, row 1 (\" 1.1 ...\")"},
    {"RowMissing", "  1\r\n  0\r\n 1.1 HELYES\r\n18 \r\n", "line 4: test 1 has 1 of its 2 message lines"},
    {"MessageBeforeScores", " 1.1 HELYES\r\n18 \r\n", "line 1: a message line before any score line"},
    {"SixScoreRows", "  0\r\n  0\r\n  0\r\n  0\r\n  0\r\n  0\r\n 1.1 \r\n",
     "line 7: 6 score lines before it, more than the 5 rows a task has"},
    {"MessageOf81Bytes", "  0\r\n 1.1 " + std::string(81, 'x') + "\r\n0 \r\n",
     "line 2: a message of 81 bytes, more than 80"},
    {"LineTooLong", std::string(300, ' ') + "\r\n", "line 1: longer than 256 bytes, more than any grade file line"},
    {"EmptyLinesThenAScoreLine", "\r\n\r\n\r\n\r\n\r\n\r\n  1\r\n 1.1 \r\n0 \r\n",
     "line 7: more than 5 score lines"},
    {"SevenEmptyLines", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
     "line 7: 7 empty lines, more than a task without tests has (5 empty score lines and the empty times line)"},
    {"EmptyLinesBeforeScores", "\r\n\r\n  1\r\n", "no message lines: 3 lines without the message lines between the "
                                                  "scores and the times"},
    {"TwentyOneTimesWithoutRows",
     "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n", "line 1: 21 times, more than 20 tests"},
};

class BadGradeFile : public testing::TestWithParam<BadCase> {};

TEST_P(BadGradeFile, RefusedWhole) {
    Parsed parsed = ParseWhole(GetParam().Bytes);
    EXPECT_FALSE(parsed.Ok);
    EXPECT_EQ(parsed.Error, GetParam().Error);
}

// The fault and its line number must not depend on how the bytes were cut up.
TEST_P(BadGradeFile, RefusedByteByByte) {
    Parsed parsed = ParseByteByByte(GetParam().Bytes);
    EXPECT_FALSE(parsed.Ok);
    EXPECT_EQ(parsed.Error, GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(Layout, BadGradeFile, testing::ValuesIn(BadCases),
                         [](const testing::TestParamInfo<BadCase> &info) { return info.param.Name; });

// The largest file the checker writes: 5 rows of 20 tests.
TEST(LayoutLimits, FiveRowsOfTwentyTestsAreRead) {
    std::string bytes;
    for (int r = 1; r <= 5; ++r) {
        // Row 1 scores 1 and the others 0, so a mix-up of rows shows in the checks below.
        for (int t = 1; t <= 20; ++t) bytes += r == 1 ? "  1" : "  0";
        bytes += "\r\n";
    }
    // Tests outside, rows inside, as the file orders its messages. The test number takes two
    // characters, " 9.1" and then "10.1", and the blank after the row stays when there is no
    // message.
    for (int t = 1; t <= 20; ++t)
        for (int r = 1; r <= 5; ++r)
            bytes += (t < 10 ? " " : "") + std::to_string(t) + "." + std::to_string(r) + (r == 1 ? " HELYES" : " ") + "\r\n";
    // The longest 32-bit time: 11 characters and a blank, 20 times over, make 240 bytes, still
    // under the 256 a line may have.
    for (int t = 1; t <= 20; ++t) bytes += "-2147483648 ";
    bytes += "\r\n";
    Parsed parsed = ParseWhole(bytes);
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    EXPECT_EQ(parsed.Grade.Rows, 5);
    EXPECT_EQ(parsed.Grade.Tests, 20);
    EXPECT_EQ(parsed.Grade.Scores[0][19], 1);
    EXPECT_EQ(parsed.Grade.Scores[4][19], 0);
    EXPECT_EQ(parsed.Grade.Messages[0][19], "HELYES");
    EXPECT_EQ(parsed.Grade.Messages[4][19], "");
}

TEST(LayoutLimits, ATwentyFirstTestIsRefused) {
    std::string bytes = "  0\r\n";
    for (int t = 1; t <= 21; ++t) bytes += (t < 10 ? " " : "") + std::to_string(t) + ".1 \r\n";
    Parsed parsed = ParseWhole(bytes);
    EXPECT_FALSE(parsed.Ok);
    EXPECT_EQ(parsed.Error, "line 22: a message line of a test beyond 20");
}

// A huge file stops the reader early: it asks for no more bytes once it
// knows, so a caller reading block by block never holds more than a block.
TEST(LayoutLimits, ReadingStopsAtTheFirstFault) {
    GradeParser parser;
    // Blanks with no line end, well past 256 bytes: the line is refused without its end being
    // seen.
    const std::string block(4096, ' ');
    EXPECT_FALSE(parser.Feed(block));
    EXPECT_FALSE(parser.Finish());
    EXPECT_EQ(parser.Error(), "line 1: longer than 256 bytes, more than any grade file line");

    GradeParser afterTimes;
    // Still true, as the file may end right after its times line; the next byte is what breaks it.
    EXPECT_TRUE(afterTimes.Feed(Good));
    // This block is too long for a line as well, but the fault reported is that it follows the
    // times line.
    EXPECT_FALSE(afterTimes.Feed(block));
    EXPECT_EQ(afterTimes.Error(), "line 6: a line after the times line");
}

// A task has at most 5 rows, so a file of empty lines is a task without
// tests only up to 6 of them; the reader stops at the 7th and asks for no
// more of a file of 32,768 (or a gigabyte of them).
TEST(LayoutLimits, EmptyLinesStopTheReaderAtTheSeventh) {
    // The 65,536 bytes go in as one call, so the line number in the error is what shows where
    // reading stopped.
    std::string lines;
    for (int i = 0; i < 32768; ++i) lines += "\r\n";
    GradeParser parser;
    EXPECT_FALSE(parser.Feed(lines));
    EXPECT_FALSE(parser.Finish());
    EXPECT_EQ(parser.Error(),
              "line 7: 7 empty lines, more than a task without tests has (5 empty score lines and the empty times line)");
}

}  // namespace
