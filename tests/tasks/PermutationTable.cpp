// checker-permutation (task PERM): a permutation of 1..n without neighbours
// that differ by 1, or NONE when there is none.
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

// One score row worth 4 points: a right answer shows as "  4", and a wrong one gets "  0", with no
// part score between.
const task_kit::Task Perm{"checker-permutation", {4}, "PERM"};

const std::string Five = Lines({"5"});
const std::string FiveExpected = Lines({"2 4 1 3 5"});
// With n = 3 the number 2 has to stand beside 1 or 3, and it differs by 1 from both, so NONE is
// the only right answer.
const std::string Three = Lines({"3"});
const std::string None = Lines({"NONE"});

// The score comes in already padded to three characters, because the grade file's lines are
// matched with their blanks.
std::vector<std::string> Grade(const char *score, const std::string &message) { return {score, " 1.1 " + message, "18 "}; }
const std::vector<std::string> Correct = Grade("  4", MessageCorrect);

// An empty list of grade lines goes with a nonzero exit code, for runs that stop. The messages
// name the first fault in output order: 1 2 4 3 5 has the neighbours 1 2 and 4 3, and 1 2 is
// reported; 1 3 2 gives "3 ... 2", in the order written. The literals are split before "dos"
// because d is a hexadecimal digit and would otherwise be taken into the escape \xE9.
const task_kit::Case Cases[] = {
    {"TheExpectedPermutation", Five, FiveExpected, FiveExpected, Correct},
    {"AnotherPermutation", Five, FiveExpected, Lines({"1 3 5 2 4"}), Correct},
    {"OneNumberALine", Five, FiveExpected, Lines({"1", "3", "5", "2", "4"}), Correct},
    {"HexadecimalAsReadIntReadsIt", Five, FiveExpected, Lines({"$2 4 1 3 5"}), Correct},
    {"Neighbours", Five, FiveExpected, Lines({"1 2 4 3 5"}), Grade("  0", "HIBA: 1 \xE9s 2 szomsz\xE9" "dos")},
    {"NeighboursDownwards", Three, None, Lines({"1 3 2"}), Grade("  0", "HIBA: 3 \xE9s 2 szomsz\xE9" "dos")},
    {"ANumberTwice", Five, FiveExpected, Lines({"1 3 1 4 2"}), Grade("  0", "HIBA: 1 k\xE9tszer szerepel")},
    {"ANumberAboveN", Five, FiveExpected, Lines({"1 3 6 2 4"}), Grade("  0", "HIBA: 6 nincs 1 \xE9s 5 k\x94z\x94tt")},
    {"Zero", Five, FiveExpected, Lines({"0 3 5 2 4"}), Grade("  0", "HIBA: 0 nincs 1 \xE9s 5 k\x94z\x94tt")},
    {"NoneWhereThereIsOne", Five, FiveExpected, None, Grade("  0", MessageWrong)},
    {"TooFewNumbers", Five, FiveExpected, Lines({"1 3 5 2"}), Grade("  0", MessageTooFew)},
    {"TooManyNumbers", Five, FiveExpected, Lines({"1 3 5 2 4 1"}), Grade("  0", MessageTooMany)},
    {"AWordAmongTheNumbers", Five, FiveExpected, Lines({"1 3 x 2 4"}), Grade("  0", MessageFormatError)},
    {"AFirstTokenNeitherNoneNorANumber", Five, FiveExpected, Lines({"1.0 3 5 2 4"}), Grade("  0", MessageFormatError)},
    {"EmptyOutput", Five, FiveExpected, "", Grade("  0", MessageTooFew)},
    {"NoneWhereThereIsNone", Three, None, None, Correct},
    {"NoneInSmallLetters", Three, None, Lines({"none"}), Grade("  0", MessageFormatError)},
    {"MoreAfterNone", Three, None, Lines({"NONE 1"}), Grade("  0", MessageTooMany)},
    {"OneNumber", Lines({"1"}), Lines({"1"}), Lines({"1"}), Correct},
    // Test material that breaks the task stops the run.
    {"NoneExpectedWhereThereIsOne", Five, None, FiveExpected, {}, 201},
    {"AnExpectedWord", Five, Lines({"abc"}), FiveExpected, {}, 201},
    {"NOfZero", Lines({"0"}), None, None, {}, 201},
    {"NoN", "", None, None, {}, 100},
};

TASK_TABLE(Perm, Cases);

}  // namespace
