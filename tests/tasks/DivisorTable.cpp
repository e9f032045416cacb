// checker-divisor, the README's example judgment: any divisor of n other
// than 1 and n, or 0 for a prime. The README shows part of this table.
#include "kit/TaskKit.h"

#include "support/SourceNumbers.h"

namespace {

using task_kit::Lines;

// The build target, the maximum score of each row, the task's name.
const task_kit::Task Divisor{"checker-divisor", {10}, "DIV"};

const task_kit::Case Cases[] = {
    // name, test input, expected output, contestant's output, grade file lines
    {"TheExpectedDivisor", Lines({"12"}), Lines({"2"}), Lines({"2"}), {" 10", " 1.1 HELYES", "18 "}},
    {"AnotherDivisor", Lines({"12"}), Lines({"2"}), Lines({"6"}), {" 10", " 1.1 HELYES", "18 "}},
    {"OneIsNoAnswer", Lines({"12"}), Lines({"2"}), Lines({"1"}), {"  0", " 1.1 HIBA: A megold\xE1s hib\xA0s", "18 "}},
    {"NItself", Lines({"12"}), Lines({"2"}), Lines({"12"}), {"  0", " 1.1 HIBA: A megold\xE1s hib\xA0s", "18 "}},
    {"NoDivisor", Lines({"12"}), Lines({"2"}), Lines({"5"}), {"  0", " 1.1 HIBA: A megold\xE1s hib\xA0s", "18 "}},
    {"NegativeDivisor", Lines({"12"}), Lines({"2"}), Lines({"-2"}), {"  0", " 1.1 HIBA: A megold\xE1s hib\xA0s", "18 "}},
    {"ZeroForNonPrime", Lines({"12"}), Lines({"2"}), Lines({"0"}), {"  0", " 1.1 HIBA: A megold\xE1s hib\xA0s", "18 "}},
    {"ZeroForAPrime", Lines({"13"}), Lines({"0"}), Lines({"0"}), {" 10", " 1.1 HELYES", "18 "}},
    {"DivisorForAPrime", Lines({"13"}), Lines({"0"}), Lines({"13"}), {"  0", " 1.1 HIBA: A megold\xE1s hib\xA0s", "18 "}},
    {"LargestPrime", Lines({"2147483647"}), Lines({"0"}), Lines({"0"}), {" 10", " 1.1 HELYES", "18 "}},
    {"LargestN", Lines({"2147483646"}), Lines({"2"}), Lines({"1073741823"}), {" 10", " 1.1 HELYES", "18 "}},
    {"NotANumber", Lines({"12"}), Lines({"2"}), Lines({"six"}), {"  0", " 1.1 HIBA: Output form\xE1tum hiba", "18 "}},
    {"TwoNumbers", Lines({"12"}), Lines({"2"}), Lines({"2 3"}), {"  0", " 1.1 HIBA: T\x94" "bb adatot \xA1rt ki", "18 "}},
    {"EmptyOutput", Lines({"12"}), Lines({"2"}), "", {"  0", " 1.1 HIBA: Kevesebb adatot \xA1rt ki", "18 "}},
    // A run that must stop with run-time error 106, writing no grade file:
    {"TestInputNotANumber", Lines({"twelve"}), Lines({"2"}), Lines({"2"}), {}, 106},
};

TASK_TABLE(Divisor, Cases);

// The run-time error names the judgment's own file (and its line).
TEST(DivisorRunError, NamesTheJudgmentsSourceFile) {
    task_kit::Outcome outcome = task_kit::RunCase(Divisor, Cases[std::size(Cases) - 1]);
    char place[32];
    snprintf(place, sizeof place, "Runtime error 106 at %04X:", static_cast<unsigned>(source_numbers::DivisorJudgment));
    EXPECT_EQ(outcome.Console.rfind(place, 0), 0u) << outcome.Console;
}

}  // namespace
