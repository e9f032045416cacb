// checker-reals: tokens, where a pair of numbers compares within 1e-6,
// absolutely or relative to the expected value, exactly as the decimals are
// written; and the tolerances and letter case that a settings file sets.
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
    // A number is at most 255 bytes; a longer one compares as bytes.
    Pair("ANumberOf65Bytes", "1.5", "1.5" + std::string(62, '0'), Correct),
    Pair("ANumberOf255Bytes", "1.5", "1.5" + std::string(252, '0'), Correct),
    Pair("ANumberOf256Bytes", "1.5", "1.5" + std::string(253, '0'), Wrong),
    Pair("ALongNumberBeyondTheTolerance", "1.5", "1.5" + std::string(200, '0') + "1e200", Inexact),
    // A program that prints many digits: 0.000...0002, 200 zeros after the point.
    Pair("ALongNumberNearZero", "0", "0." + std::string(200, '0') + "2", Correct),
    Pair("ALongNumberAgainstALongNumber", "1." + std::string(100, '0') + "3", "1." + std::string(100, '0') + "4",
         Correct),
    Pair("AByteOrderMarkBeforeTheOutput", "1.5 -2 yes", "\xEF\xBB\xBF" "1.5 -2 yes", Correct),
};

TASK_TABLE(Reals, Cases);

// A difference of exactly the tolerance, in decimal, is within it, however
// the two values round in binary; 1.0001 times the tolerance is beyond it.
// The absolute tolerance decides up to a magnitude of 1, the relative one
// above.
const task_kit::Case BoundaryCases[] = {
    Pair("OneAndOneMillionthMore", "1", "1.000001", Correct),
    Pair("OneAndOneMillionthLess", "1", "0.999999", Correct),
    Pair("AHalfAndOneMillionthMore", "0.5", "0.500001", Correct),
    Pair("ThreeQuartersAndOneMillionthMore", "0.75", "0.750001", Correct),
    Pair("ThreeQuartersAndOneMillionthLess", "0.75", "0.749999", Correct),
    Pair("ThreeQuartersTheOtherWay", "0.750001", "0.75", Correct),
    Pair("BelowZeroOneMillionthApart", "-0.3", "-0.300001", Correct),
    Pair("ZeroAgainstMinusOneMillionth", "0", "-0.000001", Correct),
    Pair("AMillionthWrittenWithAnExponent", "0.1", "1.00001E-1", Correct),
    Pair("ABillionAndItsMillionthMore", "1000000000", "1000001000", Correct),
    Pair("ABillionAndItsMillionthLess", "1000000000", "999999000", Correct),
    Pair("BelowMinusABillion", "-1000000000", "-1000001000", Correct),
    Pair("ADigitInEveryPlace", "123456789.5", "123456912.9567895", Correct),
    Pair("OneAndAMillionthAndATenThousandthOfIt", "1", "1.0000010001", Inexact),
    Pair("ZeroAndAMillionthAndATenThousandthOfIt", "0", "0.0000010001", Inexact),
    Pair("ThreeQuartersLessAMillionthAndATenThousandthOfIt", "0.75", "0.7499989999", Inexact),
    Pair("ABillionAndItsMillionthAndATenThousandthOfThat", "1000000000", "1000001000.1", Inexact),
    Pair("ADigitInEveryPlaceJustBeyond", "123456789.5", "123456912.9567896", Inexact),
};

const task_kit::Task Boundary{"checker-reals", {7}};
TASK_TABLE(Boundary, BoundaryCases);

}  // namespace

// The settings file sets the two tolerances apart: here 0.01 absolutely and
// nothing relative, so a large value gets no more room than a small one.
// Its lines may end in LF alone, and blanks, comments and empty lines are
// allowed around them.
const task_kit::Task AbsoluteOnly{"checker-reals", {7}, "ABC",
                                  "# tolerances of task ABC\n\n  Absolute-Tolerance \t 0.01 \nrelative-tolerance 0\n"};

const task_kit::Case AbsoluteOnlyCases[] = {
    Pair("WithinTheAbsoluteTolerance", "1", "1.01", Correct),
    Pair("JustBeyondTheAbsoluteTolerance", "1", "1.0100001", Inexact),
    Pair("ALargeValueWithinTheAbsoluteTolerance", "1000000", "999999.99", Correct),
    // 1e-6 of it would be within the default relative tolerance.
    Pair("NoRelativeTolerance", "1000000", "1000000.5", Inexact),
};

TASK_TABLE(AbsoluteOnly, AbsoluteOnlyCases);

// Only a relative tolerance of 0.1%, with CR LF lines; a byte-order mark
// before the file's first key is skipped.
const task_kit::Task RelativeOnly{"checker-reals", {7}, "ABC",
                                  "\xEF\xBB\xBF" "absolute-tolerance 0\r\nrelative-tolerance 1e-3\r\n"};

const task_kit::Case RelativeOnlyCases[] = {
    Pair("WithinTheRelativeTolerance", "1000", "1001", Correct),
    Pair("BelowZeroWithinTheRelativeTolerance", "-1000", "-999", Correct),
    Pair("JustBeyondTheRelativeTolerance", "1000", "1001.0001", Inexact),
    Pair("NothingAbsoluteAtZero", "0", "0.0000001", Inexact),
    Pair("ZeroAgainstZero", "0", "-0.0", Correct),
    Pair("TheDefaultLetterCase", "yes", "Yes", Wrong),
};

TASK_TABLE(RelativeOnly, RelativeOnlyCases);

// Words compare without the case of a..z; numbers as before, and a byte
// above 0x7F still as a byte.
const task_kit::Task AnyCase{"checker-reals", {7}, "ABC", "case-insensitive yes\r\n"};

const task_kit::Case AnyCaseCases[] = {
    {"AWordInAnotherCase", "", Expected, Lines({"1.5 -2 YES"}), Correct},
    {"ANumberWithAnUpperCaseExponent", "", Lines({"1e3 yes"}), Lines({"1E3 Yes"}), Correct},
    {"AnotherWordStillDiffers", "", Expected, Lines({"1.5 -2 yet"}), Wrong},
    {"AnAccentedLetterStillDiffers", "", Lines({"\xE1"}), Lines({"\xC1"}), Wrong},
    Pair("AnInexactNumberStillInexact", "1", "1.1", Inexact),
};

TASK_TABLE(AnyCase, AnyCaseCases);
