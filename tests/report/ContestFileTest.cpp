// The contest file read as the checker reads it, for one task: the section
// that matches, its name as written, its counts and maximum scores; and
// every file on which the checker would stop, refused with the place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/ContestFile.h"

namespace fs = std::filesystem;

namespace {

struct SectionCase {
    const char *Name;
    std::string Bytes;
    const char *Task;  // as typed
    // The name as the file writes it, which can differ in case from the one typed: abc finds ABC.
    const char *Spelling;
    int Tests;
    int Rows;
    // A list per row with a score per test, so two rows without tests are two empty lists.
    std::vector<std::vector<int>> MaxScores;
};

// A failure names the row rather than its bytes.
void PrintTo(const SectionCase &c, std::ostream *os) { *os << c.Name; }

// Where two sections match, an ABC later in the file replaces an ABC before it, but an Abc found
// first stays. Scores may run over several lines and have text after them, and $A reads as 10. The
// byte 0x1A ends the text, so in "4 \x1A 5" the 5 is not read and the second score is 0. A test
// count of -1 gives 0 tests, and the two row lines are then passed over whatever they say.
const SectionCase SectionCases[] = {
    {"OneSection", "1\r\nABC\r\n2.5\r\n3\r\n1\r\n10 20 30\r\n", "abc", "ABC", 3, 1, {{10, 20, 30}}},
    {"SpelledInLowerCase", "1\r\nAbc\r\n2.5\r\n1\r\n1\r\n1\r\n", "ABC", "Abc", 1, 1, {{1}}},
    {"SecondSectionMatches",
     "2\r\nOther\r\n2.5\r\n2\r\n1\r\n10 10\r\nTask\r\n1\r\n3\r\n2\r\n5 5 10\r\n0 0 5\r\n", "TASK", "Task", 3, 2,
     {{5, 5, 10}, {0, 0, 5}}},
    {"LaterUpperCaseMatchWins", "2\r\nABC\r\n1\r\n1\r\n1\r\n7\r\nABC\r\n1\r\n2\r\n1\r\n8 9\r\n", "ABC", "ABC", 2, 1,
     {{8, 9}}},
    {"LowerCaseMatchStaysFirst", "2\r\nAbc\r\n1\r\n1\r\n1\r\n7\r\nABC\r\n1\r\n2\r\n1\r\n8 9\r\n", "ABC", "Abc", 1, 1,
     {{7}}},
    {"BlankLinesAndTextAfterNumbers", "1 section\r\nABC\r\n\r\n2.5 s\r\n3 tests\r\n\r\n1\r\n1\r\n2\r\n3 points\r\n",
     "ABC", "ABC", 3, 1, {{1, 2, 3}}},
    {"HexadecimalSignsAndZeros", "$1\r\nABC\r\n.\r\n+3\r\n1\r\n$A -1 007\r\n", "ABC", "ABC", 3, 1, {{10, -1, 7}}},
    {"EndOfTextByte", "1\r\nABC\r\n1\r\n2\r\n1\r\n4 \x1A 5\r\n", "ABC", "ABC", 2, 1, {{4, 0}}},
    {"NoRows", "1\r\nABC\r\n1E1\r\n3\r\n0\r\n", "ABC", "ABC", 3, 0, {}},
    {"NoTestsTwoRows", "1\r\nABC\r\n1\r\n-1\r\n2\r\nanything\r\nat all\r\n", "ABC", "ABC", 0, 2, {{}, {}}},
};

class ContestSection : public testing::TestWithParam<SectionCase> {};

TEST_P(ContestSection, IsTheChecker) {
    const SectionCase &c = GetParam();
    std::string error;
    const std::optional<report::ContestTask> task = report::ParseContestTask(c.Bytes, c.Task, error);
    // Has to stop the test here: the lines below read through the optional.
    ASSERT_TRUE(task) << error;
    EXPECT_EQ(task->Name, c.Spelling);
    EXPECT_EQ(task->Tests, c.Tests);
    EXPECT_EQ(task->Rows, c.Rows);
    EXPECT_EQ(task->MaxScores, c.MaxScores);
}

INSTANTIATE_TEST_SUITE_P(ContestFile, ContestSection, testing::ValuesIn(SectionCases),
                         [](const testing::TestParamInfo<SectionCase> &info) { return info.param.Name; });

struct RefusedCase {
    const char *Name;
    std::string Bytes;
    const char *Error;
};

// A failure names the row rather than its bytes.
void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.Name; }

// Builds a row of n scores, used to go past the 20 tests that the checker's tables hold.
std::string Ones(int n) {
    std::string ones;
    for (int i = 0; i < n; ++i) ones += "1 ";
    return ones;
}

const RefusedCase RefusedCases[] = {
    {"NoSection", "1\r\nXYZ\r\n1\r\n1\r\n1\r\n1\r\n", "no section is named ABC (its checker writes an empty grade file)"},
    {"EmptyFile", "", "no section is named ABC (its checker writes an empty grade file)"},
    {"TestsNotANumber", "1\r\nABC\r\n2.5\r\nthree\r\n",
     "line 4: the number of tests is not a number, and the checker stops on it (error 106)"},
    {"TimeLimitWithAComma", "1\r\nABC\r\n2,5\r\n1\r\n1\r\n1\r\n",
     "line 3: the time limit is not a number, and the checker stops on it (error 106)"},
    {"TimeLimitTooLarge", "1\r\nABC\r\n2E38\r\n1\r\n1\r\n1\r\n",
     "line 3: a time limit of 2^127 or more, on which the checker stops (error 205)"},
    {"MaxScoreBeyond16Bits", "1\r\nABC\r\n1\r\n2\r\n1\r\n1 40000\r\n",
     "line 6: a maximum score 40000 does not fit 16 bits, and the checker stops on it (error 201)"},
    {"TwentyOneTestsInAnotherSection", "2\r\nXYZ\r\n1\r\n21\r\n1\r\n" + Ones(21) + "\r\nABC\r\n1\r\n1\r\n1\r\n1\r\n",
     "line 6: a maximum score for row 1 of test 21, beyond the checker's tables (error 201)"},
    {"SixRows", "1\r\nABC\r\n1\r\n1\r\n6\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n",
     "line 11: a maximum score for row 6 of test 1, beyond the checker's tables (error 201)"},
    {"TwentyFiveTestsWithoutRows", "1\r\nABC\r\n1\r\n25\r\n0\r\n",
     "the section ABC has 25 tests, more than 20: its checker stops at test 21 (error 201)"},
    {"BlankLineBetweenSections", "2\r\nXYZ\r\n1\r\n1\r\n1\r\n5\r\n\r\nABC\r\n1\r\n1\r\n1\r\n1\r\n",
     "line 8: the time limit is not a number, and the checker stops on it (error 106)"},
};

class RefusedContestFile : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedContestFile, SaysWhereTheCheckerStops) {
    std::string error;
    EXPECT_FALSE(report::ParseContestTask(GetParam().Bytes, "ABC", error));
    EXPECT_EQ(error, GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(ContestFile, RefusedContestFile, testing::ValuesIn(RefusedCases),
                         [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.Name; });

// On disk: a file that is not there, and a FIFO, which is never waited on.
TEST(ContestFileOnDisk, MissingOrNotAFile) {
    // The process ID keeps apart the directories of test programs running at the same time.
    const std::string dir = (fs::temp_directory_path() / ("contest-file-" + std::to_string(getpid()))).string();
    fs::create_directories(dir);
    std::string error;
    EXPECT_FALSE(report::ReadContestTask(dir + "/verseny.dat", "ABC", error));
    EXPECT_EQ(error, "no such file");
    // The FIFO takes the path that the first read must find missing, so it is made after that
    // read. If making it failed, the next read would just find no file again.
    ASSERT_EQ(mkfifo((dir + "/verseny.dat").c_str(), 0666), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
    // returning at all is part of the check.
    EXPECT_FALSE(report::ReadContestTask(dir + "/verseny.dat", "ABC", error));
    EXPECT_EQ(error, "not a regular file (a FIFO)");
    fs::remove_all(dir);
}

}  // namespace

namespace {

// How many maximum scores each row of the file holds, where the text may end
// before a row is complete (the checker then reads 0 for the rest).
struct GivenCase {
    const char *Name;
    std::string Bytes;
    // Per row, how many scores stand in the file before its text ends; MaxScores keeps its full
    // width.
    std::vector<int> Given;
    std::vector<std::vector<int>> MaxScores;
};
void PrintTo(const GivenCase &c, std::ostream *os) { *os << c.Name; }

class MaximumScoresGiven : public ::testing::TestWithParam<GivenCase> {};

TEST_P(MaximumScoresGiven, CountWhatTheFileHolds) {
    std::string error;
    const std::optional<report::ContestTask> task = report::ParseContestTask(GetParam().Bytes, "ABC", error);
    ASSERT_TRUE(task) << error;
    // Given tells a 0 that was filled in from a 0 that the file holds, which MaxScores alone
    // cannot.
    EXPECT_EQ(task->Given, GetParam().Given);
    EXPECT_EQ(task->MaxScores, GetParam().MaxScores);
}

// In SecondRowShort two rows of two tests call for four scores and the file has three: 1 and 1
// fill row 1 and 5 starts row 2, so Given is {2, 1}. In EndMarkCutsTheRow the 4 after 0x1A does
// not count.
const GivenCase GivenCases[] = {
    {"Complete", "1\r\nABC\r\n1\r\n3\r\n1\r\n1 2 3\r\n", {3}, {{1, 2, 3}}},
    {"RunningOverLines", "1\r\nABC\r\n1\r\n3\r\n1\r\n1\r\n2\r\n3\r\n", {3}, {{1, 2, 3}}},
    {"ShortLastRow", "1\r\nABC\r\n1\r\n3\r\n1\r\n1 2\r\n", {2}, {{1, 2, 0}}},
    {"SecondRowShort", "1\r\nABC\r\n1\r\n2\r\n2\r\n1 1\r\n5\r\n", {2, 1}, {{1, 1}, {5, 0}}},
    {"NoScoresAtAll", "1\r\nABC\r\n1\r\n2\r\n1\r\n", {0}, {{0, 0}}},
    {"EndMarkCutsTheRow", "1\r\nABC\r\n1\r\n2\r\n1\r\n4\x1A 4\r\n", {1}, {{4, 0}}},
};
INSTANTIATE_TEST_SUITE_P(ContestFile, MaximumScoresGiven, ::testing::ValuesIn(GivenCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
