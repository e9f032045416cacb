// checker-reals: tokens, where a pair of numbers compares within 1e-6,
// absolutely or relative to the expected value.
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

const task_kit::Task Reals{"checker-reals", {7}};

const std::string Expected = Lines({"1.5 -2 yes"});

std::vector<std::string> Grade(const char *score, const std::string &message) { return {score, " 1.1 " + message, "18 "}; }
const std::vector<std::string> Correct = Grade("  7", MessageCorrect);
const std::vector<std::string> Wrong = Grade("  0", MessageWrong);
const std::vector<std::string> TooMany = Grade("  0", MessageTooMany);
const std::vector<std::string> TooFew = Grade("  0", MessageTooFew);
const std::vector<std::string> Inexact = Grade("  0", MessageInexact);

// One expected number and one given, each on a line of its own.
task_kit::Case Pair(const char *name, const std::string &expected, const std::string &given,
                    const std::vector<std::string> &grade) {
    return {name, "", Lines({expected}), Lines({given}), grade};
}

const task_kit::Case Cases[] = {
    {"TheSameTokens", "", Expected, Expected, Correct},
    {"OtherSpellingsOfTheNumbers", "", Expected, Lines({"+1.50", "-2.0E0 yes"}), Correct},
    {"AWordComparesAsBytes", "", Expected, Lines({"1.5 -2 Yes"}), Wrong},
    {"ANumberAgainstAWord", "", Expected, Lines({"1.5 -2 1"}), Wrong},
    {"ANumberWithALetter", "", Expected, Lines({"1.5x -2 yes"}), Wrong},
    {"TheFirstPairThatDiffersDecides", "", Expected, Lines({"1.6 -2 no"}), Inexact},
    {"AWrongWordBeforeAnInexactNumber", "", Lines({"yes 1.5"}), Lines({"no 1.6"}), Wrong},
    {"OneTokenMore", "", Expected, Lines({"1.5 -2 yes 0"}), TooMany},
    {"OneTokenFewer", "", Expected, Lines({"1.5 -2"}), TooFew},
    Pair("AbsoluteDifferenceOfExactlyTheTolerance", "0", "0.000001", Correct),
    Pair("AbsoluteDifferenceJustBeyond", "0", "0.0000011", Inexact),
    Pair("BelowZero", "-2.5", "-2.5000009", Correct),
    Pair("RelativeDifferenceWithin", "1000000", "1000000.9", Correct),
    Pair("RelativeDifferenceBeyond", "1000000", "1000001.1", Inexact),
    // Within 1e-6 of the output's value, but not of the expected one.
    Pair("TheExpectedValueIsTheReference", "1000000", "1000001.0000005", Inexact),
    // Beyond the range of a double: the numbers are 80-bit reals.
    Pair("NumbersBeyondTheRangeOfADouble", "1e4000", "1.0000005e4000", Correct),
    Pair("ADifferenceTooLargeForAReal", "1e4932", "-1e4932", Inexact),
    Pair("IntegersAsNumbers", "3", "3.0000000", Correct),
    Pair("HexadecimalIsNoReal", "16", "$10", Wrong),
    Pair("APointAloneIsTheNumberZero", "0", ".", Correct),
    // A real token is at most 64 bytes; a longer one compares as bytes.
    Pair("ANumberOf65Bytes", "1.5", "1.5" + std::string(62, '0'), Wrong),
    Pair("ANumberOf64Bytes", "1.5", "1.5" + std::string(61, '0'), Correct),
};

TASK_TABLE(Reals, Cases);

}  // namespace
