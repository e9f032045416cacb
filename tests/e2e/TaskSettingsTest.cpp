// The stock judgments' settings file, over whole runs: a malformed one stops
// the run with its console line and run-time error 106 before any test is
// judged, and no grade file is written (an earlier run's stays as it was);
// the file is found as the contest file is; the set-of-numbers checker never
// reads it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/SourceNumbers.h"

namespace {

const std::string OldGrade = CrLf({"an earlier run's grade file"});

// Task ABC of two tests, both with an output that is right for every stock
// judgment; test 1's time is over the limit, so the first judgment is test
// 2's.
std::vector<Entry> TwoTests() {
    return {{Side::Tests, "verseny.dat", CrLf({"1", "ABC", "1", "2", "1", "1 1"})},
            {Side::Tests, "ABC.be1", ""},
            {Side::Tests, "ABC.ki1", CrLf({"1 2 3"})},
            {Side::Tests, "ABC.be2", ""},
            {Side::Tests, "ABC.ki2", CrLf({"1 2 3"})},
            {Side::Work, "ABC.exe", ""},
            {Side::Work, "ABC.st1", TimeFile(1000)},
            {Side::Work, "ABC.ki1", CrLf({"1 2 3"})},
            {Side::Work, "ABC.st2", TimeFile(18)},
            {Side::Work, "ABC.ki2", CrLf({"1 2 3"})}};
}

struct MalformedCase {
    const char *Name;
    const char *Program;
    std::string Settings;  // ABC.cfg
    std::string Line;      // the console line before the run-time error line
};

void PrintTo(const MalformedCase &c, std::ostream *os) { *os << c.Name; }

std::string Fault(int line, const std::string &what) {
    return "Gradkit error: ABC.cfg line " + std::to_string(line) + ": " + what + "\r\n";
}

const MalformedCase MalformedCases[] = {
    {"AnUnknownKey", "checker-reals", "tolerance 0.1\n", Fault(1, "not a setting of this checker")},
    {"AKeyOfAnotherChecker", "checker-reals", "ignore-extra-lines no\n", Fault(1, "not a setting of this checker")},
    {"ToleranceForTokens", "checker-tokens", "absolute-tolerance 0.1\n", Fault(1, "not a setting of this checker")},
    {"ExtraLinesForTokens", "checker-tokens", "ignore-extra-lines no\n", Fault(1, "not a setting of this checker")},
    {"AKeyOf300Bytes", "checker-rows", std::string(300, 'k') + " yes\n", Fault(1, "not a setting of this checker")},
    {"TheSameKeyTwice", "checker-rows", "case-insensitive yes\r\n# again\r\ncase-insensitive no\r\n",
     Fault(3, "the key is given twice")},
    {"AKeyWithoutAValue", "checker-tokens", "\n\ncase-insensitive\n", Fault(3, "the key has no value")},
    {"TwoValues", "checker-reals", "absolute-tolerance 0.1 0.2\n", Fault(1, "more than a key and a value on the line")},
    {"NeitherYesNorNo", "checker-rows", "ignore-extra-lines maybe\n", Fault(1, "the value is not yes or no")},
    {"ANegativeTolerance", "checker-reals", "relative-tolerance -0.001\n",
     Fault(1, "the value is not a tolerance (a real, 0 or more, of at most 18 digits)")},
    {"AToleranceOf19Digits", "checker-reals", "relative-tolerance 0.1234567890123456789\n",
     Fault(1, "the value is not a tolerance (a real, 0 or more, of at most 18 digits)")},
    {"AToleranceThatIsAWord", "checker-reals", "absolute-tolerance small\n",
     Fault(1, "the value is not a tolerance (a real, 0 or more, of at most 18 digits)")},
    // Lines end at CR, at LF and at CR LF alike, so this is line 4.
    {"TheLineCountOverEveryKindOfLineEnd", "checker-reals", "\r\n\r\n\nrelative-tolerance x\n",
     Fault(4, "the value is not a tolerance (a real, 0 or more, of at most 18 digits)")},
};

class MalformedSettings : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedSettings, StopTheRunBeforeAnyTestIsJudged) {
    const MalformedCase &c = GetParam();
    Sandbox box("ABC.exe", false, BuiltProgram(c.Program));
    PlaceAll(box, TwoTests());
    box.PutTestFile("ABC.cfg", c.Settings);
    box.PutWorkFile("ABC.grd", OldGrade);

    CheckerRun run = box.Run();

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 106);
    EXPECT_TRUE(StdOutIs(run.StdOut, c.Line, 106, source_numbers::TaskSettings));
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), OldGrade);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedSettings, ::testing::ValuesIn(MalformedCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The grade of TwoTests: test 1 over the time limit, test 2 right.
const std::string TwoTestsGrade =
    CrLf({"  0  1", " 1.1 HIBA: Id\xF5limit t\xFAll\xE9p\xE9s", " 2.1 HELYES", "1000 18 "});

// A name that is there but no file to read stops the run as well, with the
// open's number.
TEST(TaskSettings, ADirectoryInPlaceOfTheFileStopsTheRun) {
    Sandbox box("ABC.exe", false, BuiltProgram("checker-tokens"));
    PlaceAll(box, TwoTests());
    Place(box, {Side::Tests, "ABC.cfg", "", Kind::Directory});
    CheckerRun run = box.Run();
    EXPECT_EQ(run.ExitStatus, 5);
    EXPECT_TRUE(StdOutIs(run.StdOut, "Gradkit error: ABC.cfg cannot be opened\r\n", 5, source_numbers::TaskSettings));
    EXPECT_FALSE(box.WorkFileExists("ABC.grd"));
}

// Found as the contest file is: by the letter-case rule, and through a link.
TEST(TaskSettings, FoundByTheLetterCaseRule) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("the letter-case search of a case-sensitive host"));
    Sandbox box("ABC.exe", false, BuiltProgram("checker-tokens"));
    PlaceAll(box, TwoTests());
    box.PutTestFile("abc.CFG", "case-insensitive yes\r\n");
    box.PutWorkFile("ABC.ki2", CrLf({"1 2 3", "X"}));
    box.PutTestFile("ABC.ki2", CrLf({"1 2 3", "x"}));
    CheckerRun run = box.Run();
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), TwoTestsGrade);
}

TEST(TaskSettings, FollowedThroughALink) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a symbolic link made by the test"));
    Sandbox box("ABC.exe", false, BuiltProgram("checker-tokens"));
    PlaceAll(box, TwoTests());
    box.PutTestFile("shared.cfg", "ignore-extra-lines no\r\n");
    ASSERT_EQ(symlink("shared.cfg", (box.TestDir() + "/ABC.cfg").c_str()), 0);
    CheckerRun run = box.Run();
    // A key of checker-rows: checker-tokens read the linked file and refused it.
    EXPECT_EQ(run.ExitStatus, 106);
    EXPECT_TRUE(StdOutIs(run.StdOut, Fault(1, "not a setting of this checker"), 106, source_numbers::TaskSettings));
}

// The set-of-numbers checker has no settings: even a malformed file is not
// read, and the run is today's.
TEST(TaskSettings, TheSetOfNumbersCheckerNeverReadsThem) {
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    box.PutTestFile("ABC.cfg", "not a setting at all\r\n");
    CheckerRun run = box.Run();
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), AbcJudged());
}

}  // namespace
