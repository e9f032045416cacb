// The kit itself: a row passes only when the run ends exactly as it says,
// shown on today's checker (task ABC, the set of numbers).
#include "kit/TaskKit.h"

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

}  // namespace
