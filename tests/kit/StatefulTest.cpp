// A judgment that keeps state from one test to the next passes every case
// of one test, and fails a case of two: the kit's several tests show it.
#include "kit/TaskKit.h"

namespace {

using task_kit::Lines;

const task_kit::Task Sum{"checker-stateful", {3}, "SUM"};

const task_kit::Case OneTest = {"OneTest", "", Lines({"3"}), Lines({"1 2"}), {"  3", " 1.1 HELYES", "18 "}};

TEST(StatefulJudgment, PassesACaseOfOneTest) {
    EXPECT_TRUE(task_kit::EndsAsExpected(Sum, OneTest));
    task_kit::Case other = {"OtherTest", "", Lines({"7"}), Lines({"3 4"}), {"  3", " 1.1 HELYES", "18 "}};
    EXPECT_TRUE(task_kit::EndsAsExpected(Sum, other));
}

TEST(StatefulJudgment, FailsACaseOfTwoTests) {
    task_kit::Case two = OneTest;
    two.MoreTests = {{"", Lines({"7"}), Lines({"3 4"})}};
    two.Grade = {"  3  3", " 1.1 HELYES", " 2.1 HELYES", "18 18 "};
    ::testing::AssertionResult result = task_kit::EndsAsExpected(Sum, two);
    EXPECT_FALSE(result);
    // Test 2 judged with test 1's total still in it.
    EXPECT_NE(std::string(result.message()).find("2.1 HIBA"), std::string::npos) << result.message();
}

}  // namespace
