// checker-divisor, the README's example judgment: any divisor of n other
// than 1 and n, or 0 for a prime. The README shows part of this table.
#include "kit/TaskKit.h"

#include "checker/Messages.h"
#include "support/SourceNumbers.h"

namespace {

using task_kit::Lines;

// The build target, the maximum score of each row, the task's name.
const task_kit::Task Divisor{"checker-divisor", {10}, "DIV"};

// The grade file's line of test 1, row 1: its message.
std::string Row1(const char *message) { return std::string(" 1.1 ") + message; }

const task_kit::Case Cases[] = {
    // name, test input, expected output, contestant's output, grade file lines
    {"TheExpectedDivisor", Lines({"12"}), Lines({"2"}), Lines({"2"}), {" 10", Row1(MessageCorrect), "18 "}},
    {"AnotherDivisor", Lines({"12"}), Lines({"2"}), Lines({"6"}), {" 10", Row1(MessageCorrect), "18 "}},
    {"OneIsNoAnswer", Lines({"12"}), Lines({"2"}), Lines({"1"}), {"  0", Row1(MessageWrong), "18 "}},
    {"NItself", Lines({"12"}), Lines({"2"}), Lines({"12"}), {"  0", Row1(MessageWrong), "18 "}},
    {"NoDivisor", Lines({"12"}), Lines({"2"}), Lines({"5"}), {"  0", Row1(MessageWrong), "18 "}},
    {"NegativeDivisor", Lines({"12"}), Lines({"2"}), Lines({"-2"}), {"  0", Row1(MessageWrong), "18 "}},
    {"ZeroForNonPrime", Lines({"12"}), Lines({"2"}), Lines({"0"}), {"  0", Row1(MessageWrong), "18 "}},
    {"ZeroForAPrime", Lines({"13"}), Lines({"0"}), Lines({"0"}), {" 10", Row1(MessageCorrect), "18 "}},
    {"DivisorForAPrime", Lines({"13"}), Lines({"0"}), Lines({"13"}), {"  0", Row1(MessageWrong), "18 "}},
    {"LargestPrime", Lines({"2147483647"}), Lines({"0"}), Lines({"0"}), {" 10", Row1(MessageCorrect), "18 "}},
    {"LargestN", Lines({"2147483646"}), Lines({"2"}), Lines({"1073741823"}), {" 10", Row1(MessageCorrect), "18 "}},
    {"NotANumber", Lines({"12"}), Lines({"2"}), Lines({"six"}), {"  0", Row1(MessageFormatError), "18 "}},
    {"TwoNumbers", Lines({"12"}), Lines({"2"}), Lines({"2 3"}), {"  0", Row1(MessageTooMany), "18 "}},
    {"EmptyOutput", Lines({"12"}), Lines({"2"}), "", {"  0", Row1(MessageTooFew), "18 "}},
    // Test material that breaks the task stops the run, writing no grade file:
    {"ExpectedOutputMissing", Lines({"12"}), "", Lines({"2"}), {}, 100},
    {"TestInputEmpty", "", Lines({"2"}), Lines({"2"}), {}, 100},
    {"NOfOne", Lines({"1"}), Lines({"0"}), Lines({"0"}), {}, 201},
    {"ExpectedDivisorTooLarge", Lines({"12"}), Lines({"12"}), Lines({"2"}), {}, 201},
    {"ExpectedNoDivisor", Lines({"12"}), Lines({"5"}), Lines({"5"}), {}, 201},
    {"ExpectedOneAsDivisor", Lines({"12"}), Lines({"1"}), Lines({"2"}), {}, 201},
    {"ExpectedNotANumber", Lines({"12"}), Lines({"two"}), Lines({"2"}), {}, 106},
    // A run that must stop with run-time error 106, writing no grade file:
    {"TestInputNotANumber", Lines({"twelve"}), Lines({"2"}), Lines({"2"}), {}, 106},
};

TASK_TABLE(Divisor, Cases);

// The run-time error names the judgment's own file (and its line).
TEST(DivisorRunError, NamesTheJudgmentsSourceFile) {
    task_kit::CaseRun outcome = task_kit::RunCase(Divisor, Cases[std::size(Cases) - 1]);
    char place[32];
    snprintf(place, sizeof place, "Runtime error 106 at %04X:", static_cast<unsigned>(source_numbers::DivisorJudgment));
    EXPECT_EQ(outcome.Console.rfind(place, 0), 0u) << outcome.Console;
}

}  // namespace
