// checker-maxstats (task STAT): three score rows per test, each its own
// number of the output: the sum, the maximum, a position of the maximum.
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

const task_kit::Task Stat{"checker-maxstats", {2, 3, 5}, "STAT"};

// The maximum 7 stands at positions 3 and 4.
const std::string Input = Lines({"5", "3 -1 7 7 2"});
const std::string Expected = Lines({"18", "7", "3"});

// The grade file of the one test: each row's message; a correct row scores
// its maximum.
std::vector<std::string> Grade(const std::string &first, const std::string &second, const std::string &third) {
    auto score = [](const std::string &message, const char *maximum) { return message == MessageCorrect ? maximum : "  0"; };
    return {score(first, "  2"), score(second, "  3"), score(third, "  5"),
            " 1.1 " + first,     " 1.2 " + second,     " 1.3 " + third,    "18 "};
}

const std::string Correct = MessageCorrect;
const std::string Wrong = MessageWrong;

const task_kit::Case Cases[] = {
    {"AllThreeRight", Input, Expected, Lines({"18 7 3"}), Grade(Correct, Correct, Correct)},
    {"TheOtherPosition", Input, Expected, Lines({"18", "7", "4"}), Grade(Correct, Correct, Correct)},
    {"EachRowOnItsOwn", Input, Expected, Lines({"17 7 4"}), Grade(Wrong, Correct, Correct)},
    {"APositionNotOfTheMaximum", Input, Expected, Lines({"18 7 1"}), Grade(Correct, Correct, Wrong)},
    {"APositionAboveN", Input, Expected, Lines({"18 7 6"}), Grade(Correct, Correct, Wrong)},
    {"TheMaximumWrong", Input, Expected, Lines({"18 3 3"}), Grade(Correct, Wrong, Correct)},
    {"TheLastNumberMissing", Input, Expected, Lines({"18 7"}), Grade(Correct, Correct, MessageTooFew)},
    {"EmptyOutput", Input, Expected, "", Grade(MessageTooFew, MessageTooFew, MessageTooFew)},
    {"AWordInTheMiddle", Input, Expected, Lines({"18 x 3"}), Grade(Correct, MessageFormatError, Correct)},
    {"OneNumber", Lines({"1", "-4"}), Lines({"-4 -4 1"}), Lines({"-4 -4 1"}), Grade(Correct, Correct, Correct)},
    // Test material that breaks the task stops the run.
    {"AnExpectedSumThatIsNot", Input, Lines({"19 7 3"}), Lines({"18 7 3"}), {}, 201},
    {"AnExpectedPositionNotOfTheMaximum", Input, Lines({"18 7 1"}), Lines({"18 7 3"}), {}, 201},
    {"AValueOutOfRange", Lines({"2", "1 10001"}), Lines({"10002 10001 2"}), Lines({"1"}), {}, 201},
    {"NumbersMissing", Lines({"5", "1 2"}), Expected, Expected, {}, 100},
};

TASK_TABLE(Stat, Cases);

}  // namespace
