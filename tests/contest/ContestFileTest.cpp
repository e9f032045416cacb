// A task's section of the contest file, found as the checker finds it: the
// name it will write its grade file under, its tests, rows and maximum
// scores, and the files the checker would stop on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest/ContestFile.h"

namespace {

// Each element becomes one line, so an empty string gives a bare CR LF, a blank line in the
// contest file; an empty list gives empty text.
std::string CrLf(const std::vector<std::string> &lines) {
    std::string joined;
    for (const std::string &line : lines) joined += line + "\r\n";
    return joined;
}

struct SectionCase {
    const char *Name;
    std::string Bytes;
    std::string Checker;  // the checker's base name
    // Expected: the name, tests, rows and maximum scores, or an error holding Error.
    std::string TaskName;
    // Tests, Rows and MaxScores are compared only when Error is empty; the error cases fill them
    // with 0 and {}.
    int Tests;
    int Rows;
    // One inner list per row, one number per test: {{5, 5, 10}, {0, 0, 5}} is 2 rows of 3 tests.
    std::vector<std::vector<int>> MaxScores;
    // Empty means that the section must be found; otherwise a part of the error text that must
    // appear.
    std::string Error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const SectionCase &c, std::ostream *out) { *out << c.Name; }

class SectionTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionTest, ReadsAsTheCheckerDoes) {
    const SectionCase &c = GetParam();
    std::string error;
    std::optional<contest::TaskSection> section = contest::ReadTaskSection(c.Bytes, c.Checker, error);
    // An error case ends here, since there is no section to compare.
    if (!c.Error.empty()) {
        EXPECT_FALSE(section.has_value());
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        return;
    }
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(section.has_value()) << error;
    EXPECT_EQ(section->Name, c.TaskName);
    EXPECT_EQ(section->Tests, c.Tests);
    EXPECT_EQ(section->Rows, c.Rows);
    EXPECT_EQ(section->MaxScores, c.MaxScores);
}

const SectionCase SectionCases[] = {
    {"OneTask", CrLf({"1", "ABC", "1", "3", "1", "1 1 1"}), "ABC", "ABC", 3, 1, {{1, 1, 1}}, ""},
    {"CheckerNameInLowerCase", CrLf({"1", "ABC", "1", "1", "1", "5"}), "abc", "ABC", 1, 1, {{5}}, ""},
    {"NameLineAsWritten", CrLf({"1", "Abc", "1", "1", "1", "5"}), "ABC", "Abc", 1, 1, {{5}}, ""},
    {"SecondSectionOfTwo",
     CrLf({"2", "Other", "2.5", "2", "1", "10 10", "Task", "1", "3", "2", "5 5 10", "0 0 5"}), "TASK", "Task", 3, 2,
     {{5, 5, 10}, {0, 0, 5}}, ""},
    {"LastUpperCaseMatchWins", CrLf({"2", "ABC", "1", "1", "1", "1", "ABC", "1", "2", "1", "7 7"}), "ABC", "ABC", 2,
     1, {{7, 7}}, ""},
    {"LowerCaseMatchStaysFirst", CrLf({"2", "Abc", "1", "1", "1", "1", "ABC", "1", "2", "1", "7 7"}), "ABC", "Abc",
     1, 1, {{1}}, ""},
    {"ScoresOverSeveralLines", CrLf({"1", "ABC", "1", "3", "1", "", "4", "5", "6 trailing words"}), "ABC", "ABC", 3,
     1, {{4, 5, 6}}, ""},
    {"HexadecimalAndSigns", CrLf({"1", "ABC", "+1.5E0", "$2", "1", "-$1 +7"}), "ABC", "ABC", 2, 1, {{-1, 7}}, ""},
    {"EndOfTextByte", CrLf({"1", "ABC", "1", "1", "1", "9"}) + "\x1A" + "garbage", "ABC", "ABC", 1, 1, {{9}}, ""},
    {"NameWithTrailingBlankDoesNotMatch", CrLf({"1", "ABC ", "1", "1", "1", "1"}), "ABC", "", 0, 0, {},
     "no section for task ABC"},
    {"NoSectionAtAll", CrLf({"0"}), "ABC", "", 0, 0, {}, "no section for task ABC"},
    {"CountBeyondTheSections", CrLf({"3", "ABC", "1", "1", "1", "2"}), "ABC", "ABC", 1, 1, {{2}}, ""},
    {"BlankLineBetweenSections", CrLf({"2", "XYZ", "1", "1", "1", "1", "", "ABC", "1", "1", "1", "1"}), "ABC", "",
     0, 0, {}, "line 8: the time limit is not a number"},
    {"ScoreNotANumber", CrLf({"1", "ABC", "1", "2", "1", "1 x"}), "ABC", "", 0, 0, {}, "line 6: the maximum score is not a number"},
    {"ScoreBeyondSixteenBits", CrLf({"1", "ABC", "1", "1", "1", "40000"}), "ABC", "", 0, 0, {}, "line 6: the maximum score is out of range"},
    {"TimeLimitTooLarge", CrLf({"1", "ABC", "2E38", "1", "1", "1"}), "ABC", "", 0, 0, {}, "the time limit is too large"},
    {"TwentyFiveTests", CrLf({"1", "ABC", "1", "25", "1", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"}), "ABC",
     "", 0, 0, {}, "more than 5 rows or 20 tests"},
    {"SixRowsInAnotherSection", CrLf({"2", "XYZ", "1", "1", "6", "1", "1", "1", "1", "1", "1", "ABC", "1", "1", "1", "1"}),
     "ABC", "", 0, 0, {}, "more than 5 rows or 20 tests"},
    {"NoRows", CrLf({"1", "ABC", "1", "3", "0"}), "ABC", "", 0, 0, {}, "has 3 tests and 0 rows"},
    {"NoTests", CrLf({"1", "ABC", "1", "0", "1", ""}), "ABC", "", 0, 0, {}, "has 0 tests and 1 rows"},
};

// The case names become part of the test names, so each must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(ContestFile, SectionTest, ::testing::ValuesIn(SectionCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
