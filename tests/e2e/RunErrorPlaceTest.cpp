// Runs that stop with a run-time error: the exit status is the error's
// number, standard output ends with its line, whose location names the
// source file of the step that failed by the number the README lists for it,
// and no grade file is written (an earlier run's stays as it was).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/SourceNumbers.h"

namespace {

const std::string OldGrade = CrLf({"an earlier run's grade file"});

// A test input of values 1..5 whose second token is not a number, and so on.
Entry TestInput(const std::string &bytes) { return {Side::Tests, "ABC.be1", bytes}; }

struct RunErrorCase {
    const char *Name;
    std::vector<Entry> Changes;  // put over task ABC's one test (support/Fixture.h)
    int Code;
    uint16_t Place;              // the source file the location names
    std::string Out = "";        // standard output before the run-time error line
    Kind OldGradeKind = Kind::File;
};

void PrintTo(const RunErrorCase &c, std::ostream *os) { *os << c.Name; }

const RunErrorCase Cases[] = {
    // Start-up reads the contest file.
    {"TimeLimitNotANumber", {AbcContest("1.5x")}, 106, source_numbers::StartUp},
    {"GarbageContestFile", {{Side::Tests, "verseny.dat", Garbage(1 << 20)}}, 106, source_numbers::StartUp},

    // A time file shorter than 8 bytes.
    {"TimeFileOfSevenBytes", {{Side::Work, "ABC.st1", TimeFile(18).substr(0, 7)}}, 100, source_numbers::TestPreparation},
    {"TimeFileEmpty", {{Side::Work, "ABC.st1", ""}}, 100, source_numbers::TestPreparation},

    // A test input whose first three tokens are not all integers.
    {"TestInputSecondTokenLetters", {TestInput(CrLf({"5 x 0"}))}, 106, source_numbers::Judgment},
    {"TestInputFirstTokenLetters", {TestInput(CrLf({"abc"}))}, 106, source_numbers::Judgment},
    {"TestInputThirdTokenLetters", {TestInput(CrLf({"5 3 zz"}))}, 106, source_numbers::Judgment},
    {"TestInputAbove32Bits", {TestInput(CrLf({"5 3 4294967299"}))}, 106, source_numbers::Judgment},
    {"TestInputDecimalPoint", {TestInput(CrLf({"5\t3.5 0"}))}, 106, source_numbers::Judgment},
    {"TestInputNumberOfThousandsOfDigits", {TestInput(CrLf({"5" + std::string(5000, '0') + " 3 0"}))}, 106,
     source_numbers::Judgment},
    {"GarbageTestInput", {TestInput(Garbage(1 << 20))}, 106, source_numbers::Judgment},
    // Test 1 is judged and test 2 stops the run: still no grade file, and the
    // console line of test 1's missing time file stays before the error line.
    {"TestInputOfTheSecondTest",
     {{Side::Tests, "verseny.dat", CrLf({"1", "ABC", "1", "3", "1", "1 1 1"})},
      {Side::Work, "ABC.st1", "", Kind::Absent},
      {Side::Tests, "ABC.be2", CrLf({"5 x 0"})},
      {Side::Tests, "ABC.ki2", CrLf({"1 2 3"})},
      {Side::Work, "ABC.st2", TimeFile(1)},
      {Side::Work, "ABC.ki2", CrLf({"1 2 3"})}},
     106,
     source_numbers::Judgment,
     "Gradkit error: Time file not found\r\n"},

    // The grade file.
    {"OldGradeFileNobodyMayWrite", {}, 5, source_numbers::GradeFile, "", Kind::ReadOnlyFile},
};

class RunErrorPlace : public ::testing::TestWithParam<RunErrorCase> {};

TEST_P(RunErrorPlace, NamesTheSourceFileOfTheFailedStep) {
    const RunErrorCase &c = GetParam();
    Sandbox box;
    PlaceAll(box, Merged(AbcOneTest(), c.Changes));
    Place(box, {Side::Work, "ABC.grd", OldGrade, c.OldGradeKind});
    const Listing before = ListingOf(box.WorkDir());

    CheckerRun run = box.Run();

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, c.Code);
    EXPECT_TRUE(StdOutIs(run.StdOut, c.Out, c.Code, c.Place));
    EXPECT_EQ(ListingOf(box.WorkDir()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunErrorPlace, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace

// Started by a bare name, the program has no directory part: the contest file
// is looked for in the current directory, and the test files right under the
// extra separator. The probe then meets the running program itself, which
// this host does not let anybody open for writing.
TEST(RunErrorPlace, BareNameStartLooksInTheCurrentDirectory) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a start by a bare name (Windows gives the program its full path)"));
    Sandbox box;
    box.PutWorkFile("verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "1"}));
    WriteBytes(box.WorkDir() + "/ABC.exe", ReadBytes(CheckerBinary()));
    chmod((box.WorkDir() + "/ABC.exe").c_str(), 0755);
    CheckerRun run = RunProgram("ABC.exe", "ABC.exe", box.WorkDir());
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), CrLf({"  0", " 1.1 HIBA: nincs EXE \xE1llom\xE1ny!", "-1 "}));
}
