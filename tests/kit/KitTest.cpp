// The kit itself: a row passes only when the run ends exactly as it says,
// shown on today's checker (task ABC, the set of numbers).
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

const task_kit::Task Abc{"checker", {1}};

const std::string Input = Lines({"5 3 0"});
const std::string Answer = Lines({"1 2 3"});

TEST(TaskKit, ARowOfTheGradeFileWrittenPasses) {
    task_kit::Case row{"Correct", Input, Answer, Lines({"3 2 1"}), {"  1", " 1.1 HELYES", "18 "}};
    EXPECT_TRUE(task_kit::EndsAsExpected(Abc, row));
}

// Rows that the run of a correct answer does not end as, each its own test.
const task_kit::Case OtherEnds[] = {
    {"WrongScore", Input, Answer, Lines({"3 2 1"}), {"  2", " 1.1 HELYES", "18 "}},
    {"NoLineEnd", Input, Answer, Lines({"3 2 1"}), {"  1", " 1.1 HELYES"}},
    {"RunError", Input, Answer, Lines({"3 2 1"}), {}, 106},
};

class AnyOtherGradeFile : public ::testing::TestWithParam<task_kit::Case> {};

TEST_P(AnyOtherGradeFile, Fails) {
    ::testing::AssertionResult result = task_kit::EndsAsExpected(Abc, GetParam());
    EXPECT_FALSE(result);
    // The failure shows what the run left.
    EXPECT_NE(std::string(result.message()).find("  1\\r\\n 1.1 HELYES\\r\\n18 \\r\\n"), std::string::npos)
        << result.message();
}

INSTANTIATE_TEST_SUITE_P(TaskKit, AnyOtherGradeFile, ::testing::ValuesIn(OtherEnds), task_kit::CaseName);

TEST(TaskKit, ARunErrorPassesOnlyWithItsNumberAndNoGradeFile) {
    task_kit::Case stops{"Stops", Lines({"5 x 0"}), Answer, Answer, {}, 106};
    EXPECT_TRUE(task_kit::EndsAsExpected(Abc, stops));
    task_kit::Case otherNumber = stops;
    otherNumber.RunError = 100;
    EXPECT_FALSE(task_kit::EndsAsExpected(Abc, otherNumber));
    task_kit::Case gradeExpected = stops;
    gradeExpected.RunError = 0;
    gradeExpected.Grade = {"  1", " 1.1 HELYES", "18 "};
    EXPECT_FALSE(task_kit::EndsAsExpected(Abc, gradeExpected));
}

TEST(TaskKit, TheContestFileHasARowPerMaximumScore) {
    // Today's checker scores 1 whatever the maximum, and judges row 1 only.
    const task_kit::Task threeRows{"checker", {7, 8, 9}};
    task_kit::Case row{"ThreeRows", Input, Answer, Answer, {"  1", "  0", "  0", " 1.1 HELYES", " 1.2 ", " 1.3 ", "18 "}};
    EXPECT_TRUE(task_kit::EndsAsExpected(threeRows, row));
}

// A case of several tests: each its own files, time and maximum scores, all
// judged in one run (checker-divisor: a divisor of n other than 1 and n).
const task_kit::Task DivisorTests{"checker-divisor", {10}, "DIV"};

const task_kit::Case SeveralTests[] = {
    {"EachTestItsOwnFilesAndMaximum", Lines({"12"}), Lines({"2"}), Lines({"3"}),
     {" 10  0  4", " 1.1 HELYES", std::string(" 2.1 ") + MessageWrong, " 3.1 HELYES", "18 20 30 "}, 0, 18,
     {{Lines({"13"}), Lines({"0"}), Lines({"13"}), {7}, 20}, {Lines({"9"}), Lines({"3"}), Lines({"3"}), {4}, 30}}},
    // The missing file is the row's point: the entry's console line and
    // message for it, and the tests around it judged.
    {"ATestInputMissing", Lines({"12"}), Lines({"2"}), Lines({"4"}),
     {" 10  0 10", " 1.1 HELYES", " 2.1 TEST ERROR: Test input not found", " 3.1 HELYES", "18 18 18 "}, 0, 18,
     {{std::nullopt, Lines({"2"}), Lines({"4"})}, {Lines({"13"}), Lines({"0"}), Lines({"0"})}},
     {"Gradkit error:Test input not found"}},
    // Console lines stay before the run-time error's line.
    {"AMissingFileThenARunError", Lines({"12"}), std::nullopt, Lines({"4"}), {}, 106, 18,
     {{Lines({"twelve"}), Lines({"2"}), Lines({"4"})}}, {"Gradkit error:Test outpout not found"}},
};

TASK_TABLE(DivisorTests, SeveralTests);

TEST(TaskKit, ConsoleLinesMustBeExactlyTheCasesOwn) {
    task_kit::Case unexpected = SeveralTests[1];
    unexpected.Console = {};
    EXPECT_FALSE(task_kit::EndsAsExpected(DivisorTests, unexpected));
    task_kit::Case another = SeveralTests[1];
    another.Console = {"Gradkit error:Test outpout not found"};
    EXPECT_FALSE(task_kit::EndsAsExpected(DivisorTests, another));
    task_kit::Case beforeTheError = SeveralTests[2];
    beforeTheError.Console = {};
    EXPECT_FALSE(task_kit::EndsAsExpected(DivisorTests, beforeTheError));
}

TEST(TaskKit, EveryTestOfACaseIsJudged) {
    // The same case with test 3's output wrong: its row shows it.
    task_kit::Case third = SeveralTests[0];
    third.MoreTests[1].Output = Lines({"1"});
    EXPECT_FALSE(task_kit::EndsAsExpected(DivisorTests, third));
    third.Grade = {" 10  0  0", " 1.1 HELYES", std::string(" 2.1 ") + MessageWrong, std::string(" 3.1 ") + MessageWrong,
                   "18 20 30 "};
    EXPECT_TRUE(task_kit::EndsAsExpected(DivisorTests, third));
}

}  // namespace
