// The judgment of one test, end to end: each case is one test of a contest
// run by the real checker, and is judged by its message line and its score
// in the grade file.
#include <gtest/gtest.h>

#include <regex>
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
    // Nothing is carried from one test to the next: these two stay first,
    // so that they run one after the other in the same contest.
    {"leaves 4 expected and not given", CrLf({"5 2 0"}), CrLf({"1 4"}), CrLf({"1"}), Wrong},
    {"the next test does not expect 4", Input, Answer, CrLf({"1 2 4"}), Wrong},

    // Correct answers.
    {"any order", Input, Answer, CrLf({"3 1 2"}), Correct},
    {"blanks after the last number", Input, Answer, CrLf({"2 3 1  \t "}), Correct},
    {"further lines are not examined", Input, Answer, CrLf({"1 2 3", "junk 1 1 1", "", "4 5"}), Correct},
    {"output without any line end", Input, Answer, "1 3 2", Correct},
    {"other blank bytes separate numbers", Input, Answer, "1\t2\0003\x0B\r\n"s, Correct},
    {"plus sign, hexadecimal and leading zeros", Input, Answer, CrLf({"+2 $3 0001"}), Correct},
    {"minus sign on a hexadecimal number", Input, Answer, CrLf({"1 -$FFFFFFFE 3"}), Correct},

    // Numbers that are not the answer.
    {"repeated number", Input, Answer, CrLf({"1 1 2"}), Wrong},
    {"repeated number after all others", Input, Answer, CrLf({"1 2 2 3"}), Wrong},
    {"unexpected number within ValueCount", Input, Answer, CrLf({"1 2 4"}), Wrong},
    {"unexpected number above ValueCount", Input, Answer, CrLf({"1 2 6"}), Wrong},
    {"zero", Input, Answer, CrLf({"0 1 2"}), Wrong},
    {"minus one", Input, Answer, CrLf({"1 -1 2"}), Wrong},
    {"41", Input, Answer, CrLf({"1 2 41"}), Wrong},
    {"largest 32-bit number", Input, Answer, CrLf({"1 2 2147483647"}), Wrong},
    {"smallest 32-bit number", Input, Answer, CrLf({"-2147483648 1 2"}), Wrong},
    {"hexadecimal minus one", Input, Answer, CrLf({"1 2 $FFFFFFFF"}), Wrong},
    {"a wrong number decides before a bad token", Input, Answer, CrLf({"7 abc"}), Wrong},

    // Too few numbers on the first line.
    {"line ends after two numbers", Input, Answer, CrLf({"1 2", "3"}), Wrong},
    {"text ends after two numbers", Input, Answer, "1 2", Wrong},
    {"text ends after a blank", Input, Answer, "1 2 ", Wrong},
    {"empty first line", Input, Answer, CrLf({"", "3 1 2"}), Wrong},
    {"empty output", Input, Answer, "", Wrong},
    {"empty first line, one number expected", CrLf({"5 1 0"}), CrLf({"4"}), CrLf({"", "4"}), Wrong},
    {"empty output, one number expected", CrLf({"5 1 0"}), CrLf({"4"}), "", Wrong},

    // A blank before the line end lets the next line continue the answer.
    {"blank, then the third number on the next line", Input, Answer, CrLf({"1 2 ", "3"}), Correct},
    {"blank, then two numbers on the next line", Input, Answer, CrLf({"1 2 ", "3 4"}), TooMany},
    {"first line of blanks only", Input, Answer, CrLf({"   ", "3 1 2"}), Correct},
    {"first line of one tab", Input, Answer, CrLf({"\t", "3 1 2"}), Correct},

    // Something after the answer.
    {"a fourth number", Input, Answer, CrLf({"1 2 3 4"}), TooMany},
    {"a fourth number that repeats", Input, Answer, CrLf({"1 2 3 3"}), TooMany},
    {"a letter after a blank", Input, Answer, CrLf({"1 2 3 x"}), TooMany},
    {"a byte above 0x7F after a blank", Input, Answer, CrLf({"1 2 3 \xE1"}), TooMany},
    {"a letter joined to the last number", Input, Answer, CrLf({"1 2 3x"}), FormatError},

    // Tokens that are not integers.
    {"letters instead of the third number", Input, Answer, CrLf({"1 2 abc"}), FormatError},
    {"letters first", Input, Answer, CrLf({"abc 1 2 3"}), FormatError},
    {"decimal number above 32 bits", Input, Answer, CrLf({"1 2 2147483648"}), FormatError},
    {"2^32 + 3", Input, Answer, CrLf({"1 2 4294967299"}), FormatError},
    {"nine hexadecimal digits", Input, Answer, CrLf({"1 2 $100000003"}), FormatError},
    {"a sign alone", Input, Answer, CrLf({"1 2 +"}), FormatError},
    {"a dollar alone", Input, Answer, CrLf({"1 2 $"}), FormatError},
    {"a decimal point", Input, Answer, CrLf({"1 2 3.0"}), FormatError},
    {"32 bytes make one token", Input, Answer, CrLf({"1 2 " + std::string(31, '0') + "3"}), Correct},
    {"33 bytes make two tokens", Input, Answer, CrLf({"1 2 " + std::string(32, '0') + "3"}), Wrong},

    // Lines that end in LF alone are one line.
    {"LF lines: 1 2, then 3", Input, Answer, "1 2\n3\n", Correct},
    {"LF lines: 1 2 3, then 4", Input, Answer, "1 2 3\n4\n", TooMany},
    {"CR alone ends the line", Input, Answer, "1 2 3\r4\r", Correct},

    // 0x1A ends the readable text.
    {"0x1A right after the last number", Input, Answer, "1 2 3\x1A", Correct},
    {"nothing behind 0x1A is seen", Input, Answer, "1 2 3\x1A 4 5\r\n", Correct},
    {"0x1A right after a number ends the line", Input, Answer, "1 2\x1A" "3\r\n", Wrong},
    {"0x1A after a blank reads as 0", Input, Answer, "1 2 \x1A" "3\r\n", Wrong},

    // No numbers expected: only the rest of the first line decides, and
    // the expected output (here not even numbers) is not read.
    {"AnswerCount 0, empty output", CrLf({"5 0 0"}), "xyz", "", Correct},
    {"AnswerCount 0, empty first line", CrLf({"5 0 0"}), "xyz", CrLf({"", "1 2"}), Correct},
    {"AnswerCount 0, blanks only", CrLf({"5 0 0"}), "xyz", CrLf({"   "}), Correct},
    {"AnswerCount 0, a number", CrLf({"5 0 0"}), "xyz", CrLf({"1"}), TooMany},
    {"AnswerCount 0, a letter", CrLf({"5 0 0"}), "xyz", CrLf({"  q"}), TooMany},
    {"huge AnswerCount", CrLf({"5 2147483647 0"}), Answer, CrLf({"1 2 3"}), Wrong},
    {"negative AnswerCount, blanks only", CrLf({"5 -3 0"}), Answer, CrLf({" "}), Correct},
    {"negative AnswerCount, the answer", CrLf({"5 -3 0"}), Answer, CrLf({"1 2 3"}), TooMany},
    {"empty test input, empty output", "", Answer, "", Correct},
    {"empty test input, the answer", "", Answer, CrLf({"1 2 3"}), TooMany},
    {"test input of blanks only", CrLf({"  ", ""}), "xyz", CrLf({""}), Correct},

    // How the test input is read.
    {"third test input number on the next line", CrLf({"5 3", "7 zz"}), Answer, CrLf({"2 1 3"}), Correct},
    {"counts on separate lines", CrLf({"5", "2", "0"}), CrLf({"4 5"}), CrLf({"5 4"}), Correct},
    {"test input after its first line is not read", CrLf({"5 2 0", "junk"}), CrLf({"4 5"}), CrLf({"4 5"}), Correct},

    // How the expected output is read.
    {"expected numbers over several lines", Input, CrLf({"1", "", "2 3"}), CrLf({"3 2 1"}), Correct},
    {"expected output after AnswerCount numbers is not read", Input, CrLf({"1 2 3 xyz"}), CrLf({"3 2 1"}), Correct},
    {"expected output with LF lines and 0x1A", Input, "1\n2\n3\x1Ajunk", CrLf({"3 2 1"}), Correct},
    {"expected output in hexadecimal", Input, CrLf({"$1 +2 $03"}), CrLf({"3 2 1"}), Correct},
    {"repeated expected number, the set given", Input, CrLf({"1 1 2"}), CrLf({"1 2"}), Wrong},
    {"repeated expected number, repeated too", Input, CrLf({"1 1 2"}), CrLf({"1 1 2"}), Wrong},
    {"repeated expected number, a third number", Input, CrLf({"1 1 2"}), CrLf({"1 2 3"}), Wrong},
    {"letters among expected, the answer", Input, CrLf({"1 x 3"}), CrLf({"1 2 3"}), FormatError},
    {"letters among expected, a wrong number", Input, CrLf({"1 x 3"}), CrLf({"9"}), FormatError},
    {"letters among expected, empty output", Input, CrLf({"1 x 3"}), "", FormatError},
    {"letters as the first expected token", CrLf({"5 1 0"}), CrLf({"x"}), CrLf({""}), FormatError},
    {"expected number above 32 bits", Input, CrLf({"1 2 4294967299"}), CrLf({"1 2 3"}), FormatError},

    // Expected numbers outside 1..40 are ignored: they mark nothing, so
    // no output can match, and nothing is printed.
    {"expected 41, the marked ones given", CrLf({"50 3 0"}), CrLf({"1 41 2"}), CrLf({"1 2"}), Wrong},
    {"expected 41, 41 given", CrLf({"50 3 0"}), CrLf({"1 41 2"}), CrLf({"1 41 2"}), Wrong},
    {"expected 41 marks no other value", CrLf({"50 2 0"}), CrLf({"41 2"}), CrLf({"1 2"}), Wrong},
    {"expected 0, the marked ones given", Input, CrLf({"0 1 2"}), CrLf({"1 2"}), Wrong},
    {"expected 0, 0 given", Input, CrLf({"0 1 2"}), CrLf({"0 1 2"}), Wrong},
    {"expected -1, -1 given", Input, CrLf({"-1 1 2"}), CrLf({"2 1 -1"}), Wrong},
    {"expected huge, huge given", Input, CrLf({"1 2 2147483647"}), CrLf({"1 2 2147483647"}), Wrong},
    {"expected output too short, the given ones", Input, CrLf({"1 2"}), CrLf({"1 2"}), Wrong},
    {"expected output too short, 0 given", Input, CrLf({"1 2"}), CrLf({"1 2 0"}), Wrong},
    {"expected output empty, empty output", CrLf({"5 1 0"}), "", "", Wrong},
    {"expected 40 and 1 are in range", CrLf({"40 2 0"}), CrLf({"40 1"}), CrLf({"1 40"}), Correct},

    // ValueCount plays no part.
    {"ValueCount above 40", CrLf({"100 3 0"}), CrLf({"1 40 2"}), CrLf({"40 2 1"}), Correct},
    {"ValueCount above 40, 41 given", CrLf({"100 3 0"}), CrLf({"1 40 2"}), CrLf({"40 2 41"}), Wrong},
    {"ValueCount below the expected numbers", CrLf({"2 3 0"}), CrLf({"1 2 5"}), CrLf({"5 2 1"}), Correct},
    {"ValueCount 0", CrLf({"0 3 0"}), Answer, CrLf({"1 2 3"}), Correct},
    {"ValueCount negative", CrLf({"-7 3 0"}), Answer, CrLf({"1 2 3"}), Correct},

    // An answer of all 40 values.
    {"all 40 values, in reverse",
     CrLf({"40 40 0"}),
     CrLf({"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
           "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40"}),
     CrLf({"40 39 38 37 36 35 34 33 32 31 30 29 28 27 26 25 24 23 22 21 "
           "20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1"}),
     Correct},
    {"all 40 values and one more",
     CrLf({"40 41 0"}),
     CrLf({"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
           "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41"}),
     CrLf({"40 39 38 37 36 35 34 33 32 31 30 29 28 27 26 25 24 23 22 21 "
           "20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 41"}),
     Wrong},
};

// Tests of one contest: 1..20, named by these characters.
const char TestChars[] = "123456789abcdefghijk";
constexpr size_t MaxTests = 20;

// A contest of task ABC with one test per case, one row, time limit 5 s.
void PlaceContest(const Sandbox &box, const std::vector<const JudgmentCase *> &cases) {
    std::string maxScores;
    for (size_t i = 0; i < cases.size(); ++i) maxScores += (i ? " 1" : "1");
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "5", std::to_string(cases.size()), "1", maxScores}));
    box.PutWorkFile("ABC.exe", "");
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string suffix(1, TestChars[i]);
        box.PutTestFile("ABC.be" + suffix, cases[i]->TestInput);
        box.PutTestFile("ABC.ki" + suffix, cases[i]->Expected);
        box.PutWorkFile("ABC.ki" + suffix, cases[i]->Output);
        box.PutWorkFile("ABC.st" + suffix, TimeFile(static_cast<int>(i) + 1));
    }
}

std::vector<std::string> SplitCrLf(const std::string &bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start != bytes.size()) lines.push_back(bytes.substr(start));  // unterminated tail
    return lines;
}

// " 7.1 " for test 7, "12.1 " for test 12.
std::string MessagePrefix(size_t test) {
    std::string number = std::to_string(test);
    return (number.size() < 2 ? " " : "") + number + ".1 ";
}

TEST(Judgment, EveryCaseGetsItsVerdictAndScore) {
    for (size_t first = 0; first < Cases.size(); first += MaxTests) {
        std::vector<const JudgmentCase *> batch;
        for (size_t i = first; i < Cases.size() && batch.size() < MaxTests; ++i) batch.push_back(&Cases[i]);
        SCOPED_TRACE("contest of cases " + std::to_string(first + 1) + ".." + std::to_string(first + batch.size()));

        Sandbox box;
        PlaceContest(box, batch);
        CheckerRun run = box.Run();
        ASSERT_FALSE(run.Signalled);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.StdOut, "");
        ASSERT_TRUE(box.WorkFileExists("ABC.grd"));

        // One score line, one message line per test, one time line.
        std::string grade = box.ReadWorkFile("ABC.grd");
        std::vector<std::string> lines = SplitCrLf(grade);
        ASSERT_EQ(lines.size(), batch.size() + 2) << grade;
        ASSERT_EQ(lines[0].size(), 3 * batch.size()) << lines[0];
        std::string times;
        for (size_t i = 0; i < batch.size(); ++i) times += std::to_string(i + 1) + " ";
        EXPECT_EQ(lines.back(), times);

        for (size_t i = 0; i < batch.size(); ++i) {
            const JudgmentCase &c = *batch[i];
            std::string score = c.Message == Correct ? "  1" : "  0";
            EXPECT_EQ(lines[1 + i], MessagePrefix(i + 1) + c.Message) << "case: " << c.Name << " (test " << i + 1 << ")";
            EXPECT_EQ(lines[0].substr(3 * i, 3), score) << "case: " << c.Name << " (test " << i + 1 << ")";
        }
    }
}

}  // namespace
