// The judgment of one test, end to end: each case is a test of a contest run
// by the real checker, and is judged by the exact bytes of the grade file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Sandbox.h"

using namespace std::string_literals;

namespace {

const std::string Correct = "HELYES";
const std::string Wrong = "HIBA: A megold\xE1s hib\xA0s";
const std::string FormatError = "HIBA: Output form\xE1tum hiba";
const std::string TooMany = "HIBA: T\x94" "bb sz\xA0mot \xA1rt ki";

// The usual test: values 1..5, the answer 1 2 3.
const std::string Input = CrLf({"5 3 0"});
const std::string Answer = CrLf({"1 2 3"});

struct JudgmentCase {
    const char *Name;
    std::string TestInput;  // ABC.be<n> in the test directory
    std::string Expected;   // ABC.ki<n> in the test directory
    std::string Output;     // ABC.ki<n> in the contestant's directory
    std::string Message;    // the verdict; the score is 1 for Correct only
};

const std::vector<JudgmentCase> Cases = {
    // Nothing is carried over from test 1, which left 4 expected and not given.
    {"TheNextTestDoesNotExpect4", Input, Answer, CrLf({"1 2 4"}), Wrong},

    // Correct answers.
    {"AnyOrder", Input, Answer, CrLf({"3 1 2"}), Correct},
    {"BlanksAfterTheLastNumber", Input, Answer, CrLf({"2 3 1  \t "}), Correct},
    {"FurtherLinesAreNotExamined", Input, Answer, CrLf({"1 2 3", "junk 1 1 1", "", "4 5"}), Correct},
    {"OutputWithoutAnyLineEnd", Input, Answer, "1 3 2", Correct},
    {"OtherBlankBytesSeparateNumbers", Input, Answer, "1\t2\0003\x0B\r\n"s, Correct},
    {"PlusSignHexadecimalAndLeadingZeros", Input, Answer, CrLf({"+2 $3 0001"}), Correct},
    {"MinusSignOnAHexadecimalNumber", Input, Answer, CrLf({"1 -$FFFFFFFE 3"}), Correct},

    // Numbers that are not the answer.
    {"RepeatedNumber", Input, Answer, CrLf({"1 1 2"}), Wrong},
    {"RepeatedNumberAfterAllOthers", Input, Answer, CrLf({"1 2 2 3"}), Wrong},
    {"UnexpectedNumberWithinValueCount", Input, Answer, CrLf({"1 2 4"}), Wrong},
    {"UnexpectedNumberAboveValueCount", Input, Answer, CrLf({"1 2 6"}), Wrong},
    {"Zero", Input, Answer, CrLf({"0 1 2"}), Wrong},
    {"MinusOne", Input, Answer, CrLf({"1 -1 2"}), Wrong},
    {"FortyOne", Input, Answer, CrLf({"1 2 41"}), Wrong},
    {"Largest32BitNumber", Input, Answer, CrLf({"1 2 2147483647"}), Wrong},
    {"Smallest32BitNumber", Input, Answer, CrLf({"-2147483648 1 2"}), Wrong},
    {"HexadecimalMinusOne", Input, Answer, CrLf({"1 2 $FFFFFFFF"}), Wrong},
    {"AWrongNumberDecidesBeforeABadToken", Input, Answer, CrLf({"7 abc"}), Wrong},

    // Too few numbers on the first line.
    {"LineEndsAfterTwoNumbers", Input, Answer, CrLf({"1 2", "3"}), Wrong},
    {"TextEndsAfterTwoNumbers", Input, Answer, "1 2", Wrong},
    {"TextEndsAfterABlank", Input, Answer, "1 2 ", Wrong},
    {"EmptyFirstLine", Input, Answer, CrLf({"", "3 1 2"}), Wrong},
    {"EmptyOutput", Input, Answer, "", Wrong},
    {"EmptyFirstLineOneNumberExpected", CrLf({"5 1 0"}), CrLf({"4"}), CrLf({"", "4"}), Wrong},
    {"EmptyOutputOneNumberExpected", CrLf({"5 1 0"}), CrLf({"4"}), "", Wrong},

    // A blank before the line end lets the next line continue the answer.
    {"BlankThenTheThirdNumberOnTheNextLine", Input, Answer, CrLf({"1 2 ", "3"}), Correct},
    {"BlankThenTwoNumbersOnTheNextLine", Input, Answer, CrLf({"1 2 ", "3 4"}), TooMany},
    {"FirstLineOfBlanksOnly", Input, Answer, CrLf({"   ", "3 1 2"}), Correct},
    {"FirstLineOfOneTab", Input, Answer, CrLf({"\t", "3 1 2"}), Correct},

    // Something after the answer.
    {"AFourthNumber", Input, Answer, CrLf({"1 2 3 4"}), TooMany},
    {"AFourthNumberThatRepeats", Input, Answer, CrLf({"1 2 3 3"}), TooMany},
    {"ALetterAfterABlank", Input, Answer, CrLf({"1 2 3 x"}), TooMany},
    {"AByteAbove0x7FAfterABlank", Input, Answer, CrLf({"1 2 3 \xE1"}), TooMany},
    {"ALetterJoinedToTheLastNumber", Input, Answer, CrLf({"1 2 3x"}), FormatError},

    // Tokens that are not integers.
    {"LettersInsteadOfTheThirdNumber", Input, Answer, CrLf({"1 2 abc"}), FormatError},
    {"LettersFirst", Input, Answer, CrLf({"abc 1 2 3"}), FormatError},
    {"DecimalNumberAbove32Bits", Input, Answer, CrLf({"1 2 2147483648"}), FormatError},
    {"TwoTo32Plus3", Input, Answer, CrLf({"1 2 4294967299"}), FormatError},
    {"NineHexadecimalDigits", Input, Answer, CrLf({"1 2 $100000003"}), FormatError},
    {"ASignAlone", Input, Answer, CrLf({"1 2 +"}), FormatError},
    {"ADollarAlone", Input, Answer, CrLf({"1 2 $"}), FormatError},
    {"ADecimalPoint", Input, Answer, CrLf({"1 2 3.0"}), FormatError},
    {"32BytesMakeOneToken", Input, Answer, CrLf({"1 2 " + std::string(31, '0') + "3"}), Correct},
    {"33BytesMakeTwoTokens", Input, Answer, CrLf({"1 2 " + std::string(32, '0') + "3"}), Wrong},

    // Lines that end in LF alone are one line.
    {"LfLines1And2Then3", Input, Answer, "1 2\n3\n", Correct},
    {"LfLines1To3Then4", Input, Answer, "1 2 3\n4\n", TooMany},
    {"CrAloneEndsTheLine", Input, Answer, "1 2 3\r4\r", Correct},

    // 0x1A ends the readable text.
    {"0x1ARightAfterTheLastNumber", Input, Answer, "1 2 3\x1A", Correct},
    {"NothingBehind0x1AIsSeen", Input, Answer, "1 2 3\x1A 4 5\r\n", Correct},
    {"0x1ARightAfterANumberEndsTheLine", Input, Answer, "1 2\x1A" "3\r\n", Wrong},
    {"0x1AAfterABlankReadsAs0", Input, Answer, "1 2 \x1A" "3\r\n", Wrong},

    // No numbers expected: only the rest of the first line decides, and
    // the expected output (here not even numbers) is not read.
    {"AnswerCount0EmptyOutput", CrLf({"5 0 0"}), "xyz", "", Correct},
    {"AnswerCount0EmptyFirstLine", CrLf({"5 0 0"}), "xyz", CrLf({"", "1 2"}), Correct},
    {"AnswerCount0BlanksOnly", CrLf({"5 0 0"}), "xyz", CrLf({"   "}), Correct},
    {"AnswerCount0ANumber", CrLf({"5 0 0"}), "xyz", CrLf({"1"}), TooMany},
    {"AnswerCount0ALetter", CrLf({"5 0 0"}), "xyz", CrLf({"  q"}), TooMany},
    {"HugeAnswerCount", CrLf({"5 2147483647 0"}), Answer, CrLf({"1 2 3"}), Wrong},
    {"NegativeAnswerCountBlanksOnly", CrLf({"5 -3 0"}), Answer, CrLf({" "}), Correct},
    {"NegativeAnswerCountTheAnswer", CrLf({"5 -3 0"}), Answer, CrLf({"1 2 3"}), TooMany},
    {"EmptyTestInputEmptyOutput", "", Answer, "", Correct},
    {"EmptyTestInputTheAnswer", "", Answer, CrLf({"1 2 3"}), TooMany},
    {"TestInputOfBlanksOnly", CrLf({"  ", ""}), "xyz", CrLf({""}), Correct},

    // How the test input is read.
    {"ThirdTestInputNumberOnTheNextLine", CrLf({"5 3", "7 zz"}), Answer, CrLf({"2 1 3"}), Correct},
    {"CountsOnSeparateLines", CrLf({"5", "2", "0"}), CrLf({"4 5"}), CrLf({"5 4"}), Correct},
    {"TestInputAfterItsFirstLineIsNotRead", CrLf({"5 2 0", "junk"}), CrLf({"4 5"}), CrLf({"4 5"}), Correct},

    // How the expected output is read.
    {"ExpectedNumbersOverSeveralLines", Input, CrLf({"1", "", "2 3"}), CrLf({"3 2 1"}), Correct},
    {"ExpectedOutputAfterAnswerCountNumbersIsNotRead", Input, CrLf({"1 2 3 xyz"}), CrLf({"3 2 1"}), Correct},
    {"ExpectedOutputWithLfLinesAnd0x1A", Input, "1\n2\n3\x1Ajunk", CrLf({"3 2 1"}), Correct},
    {"ExpectedOutputInHexadecimal", Input, CrLf({"$1 +2 $03"}), CrLf({"3 2 1"}), Correct},
    {"RepeatedExpectedNumberTheSetGiven", Input, CrLf({"1 1 2"}), CrLf({"1 2"}), Wrong},
    {"RepeatedExpectedNumberRepeatedToo", Input, CrLf({"1 1 2"}), CrLf({"1 1 2"}), Wrong},
    {"RepeatedExpectedNumberAThirdNumber", Input, CrLf({"1 1 2"}), CrLf({"1 2 3"}), Wrong},
    {"LettersAmongExpectedTheAnswer", Input, CrLf({"1 x 3"}), CrLf({"1 2 3"}), FormatError},
    {"LettersAmongExpectedAWrongNumber", Input, CrLf({"1 x 3"}), CrLf({"9"}), FormatError},
    {"LettersAmongExpectedEmptyOutput", Input, CrLf({"1 x 3"}), "", FormatError},
    {"LettersAsTheFirstExpectedToken", CrLf({"5 1 0"}), CrLf({"x"}), CrLf({""}), FormatError},
    {"ExpectedNumberAbove32Bits", Input, CrLf({"1 2 4294967299"}), CrLf({"1 2 3"}), FormatError},

    // Expected numbers outside 1..40 are ignored: they mark nothing, so
    // no output can match, and nothing is printed.
    {"Expected41TheMarkedOnesGiven", CrLf({"50 3 0"}), CrLf({"1 41 2"}), CrLf({"1 2"}), Wrong},
    {"Expected41And41Given", CrLf({"50 3 0"}), CrLf({"1 41 2"}), CrLf({"1 41 2"}), Wrong},
    {"Expected41MarksNoOtherValue", CrLf({"50 2 0"}), CrLf({"41 2"}), CrLf({"1 2"}), Wrong},
    {"Expected0TheMarkedOnesGiven", Input, CrLf({"0 1 2"}), CrLf({"1 2"}), Wrong},
    {"Expected0And0Given", Input, CrLf({"0 1 2"}), CrLf({"0 1 2"}), Wrong},
    {"ExpectedMinus1AndMinus1Given", Input, CrLf({"-1 1 2"}), CrLf({"2 1 -1"}), Wrong},
    {"ExpectedHugeAndHugeGiven", Input, CrLf({"1 2 2147483647"}), CrLf({"1 2 2147483647"}), Wrong},
    {"ExpectedOutputTooShortTheGivenOnes", Input, CrLf({"1 2"}), CrLf({"1 2"}), Wrong},
    {"ExpectedOutputTooShort0Given", Input, CrLf({"1 2"}), CrLf({"1 2 0"}), Wrong},
    {"ExpectedOutputEmptyEmptyOutput", CrLf({"5 1 0"}), "", "", Wrong},
    {"Expected40And1AreInRange", CrLf({"40 2 0"}), CrLf({"40 1"}), CrLf({"1 40"}), Correct},

    // ValueCount plays no part.
    {"ValueCountAbove40", CrLf({"100 3 0"}), CrLf({"1 40 2"}), CrLf({"40 2 1"}), Correct},
    {"ValueCountAbove40And41Given", CrLf({"100 3 0"}), CrLf({"1 40 2"}), CrLf({"40 2 41"}), Wrong},
    {"ValueCountBelowTheExpectedNumbers", CrLf({"2 3 0"}), CrLf({"1 2 5"}), CrLf({"5 2 1"}), Correct},
    {"ValueCount0", CrLf({"0 3 0"}), Answer, CrLf({"1 2 3"}), Correct},
    {"ValueCountNegative", CrLf({"-7 3 0"}), Answer, CrLf({"1 2 3"}), Correct},

    // An answer of all 40 values.
    {"All40ValuesInReverse",
     CrLf({"40 40 0"}),
     CrLf({"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
           "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40"}),
     CrLf({"40 39 38 37 36 35 34 33 32 31 30 29 28 27 26 25 24 23 22 21 "
           "20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1"}),
     Correct},
    {"All40ValuesAndOneMore",
     CrLf({"40 41 0"}),
     CrLf({"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
           "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41"}),
     CrLf({"40 39 38 37 36 35 34 33 32 31 30 29 28 27 26 25 24 23 22 21 "
           "20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 41"}),
     Wrong},
};

// Every case is test 2 of a contest of task ABC with one row and a time limit
// of 5 s. Test 1 comes first in every contest: it expects 1 and 4 and is given
// only 1, so that its marks would show if anything were carried over.
void PlaceContest(const Sandbox &box, const JudgmentCase &c) {
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "5", "2", "1", "1 1"}));
    box.PutWorkFile("ABC.exe", "");
    box.PutTestFile("ABC.be1", CrLf({"5 2 0"}));
    box.PutTestFile("ABC.ki1", CrLf({"1 4"}));
    box.PutWorkFile("ABC.ki1", CrLf({"1"}));
    box.PutWorkFile("ABC.st1", TimeFile(1));
    box.PutTestFile("ABC.be2", c.TestInput);
    box.PutTestFile("ABC.ki2", c.Expected);
    box.PutWorkFile("ABC.ki2", c.Output);
    box.PutWorkFile("ABC.st2", TimeFile(2));
}

void PrintTo(const JudgmentCase &c, std::ostream *os) { *os << c.Name; }

class Judgment : public ::testing::TestWithParam<JudgmentCase> {};

TEST_P(Judgment, GetsItsVerdictAndScore) {
    const JudgmentCase &c = GetParam();
    Sandbox box;
    PlaceContest(box, c);
    CheckerRun run = box.Run();
    ASSERT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    ASSERT_TRUE(box.WorkFileExists("ABC.grd"));
    std::string score = c.Message == Correct ? "  1" : "  0";
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), CrLf({"  0" + score, " 1.1 " + Wrong, " 2.1 " + c.Message, "1 2 "}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Judgment, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
