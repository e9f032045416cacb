// Preparing each test, end to end: the four file names, the time file and
// the time limit, and opening the contestant's output, the test input and the
// expected output, with the console lines and messages of each failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/SourceNumbers.h"

namespace {

const char Suffixes[] = "123456789abcdefghijk";
const std::string OverLimit = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
const std::string NoOutput = "HIBA: Nincs output \xE1llom\xE1ny";

std::string Repeated(const std::string &text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

Entry InWork(const std::string &name, const std::string &bytes, Kind what = Kind::File) {
    return {Side::Work, name, bytes, what};
}
Entry InTests(const std::string &name, const std::string &bytes, Kind what = Kind::File) {
    return {Side::Tests, name, bytes, what};
}
Entry Gone(Side side, const std::string &name) { return {side, name, "", Kind::Absent}; }

// Test t of task ABC, ready to be judged, answered correctly, run in t ticks.
std::vector<Entry> ReadyTest(int t) {
    std::string c(1, Suffixes[t - 1]);
    return {InTests("ABC.be" + c, CrLf({"5 3 0"})), InTests("ABC.ki" + c, CrLf({"1 2 3"})),
            InWork("ABC.st" + c, TimeFile(t)), InWork("ABC.ki" + c, CrLf({"3 1 2"}))};
}

struct PreparationCase {
    const char *Name;
    std::string Limit = "5";  // time limit line of the contest file
    int Tests = 1;
    int Rows = 1;
    std::string ContestName = "verseny.dat";
    std::vector<Entry> Changes = {};  // put over the contestant's program file and tests 1..20 made ready
    std::string Out = "";        // standard output, before any run-time error line
    int RunError = 0;            // the run-time error that ends the run, or 0
    int Place = -1;              // the source file its location names (support/SourceNumbers.h)
    std::optional<std::string> Grade = std::nullopt;  // none: no grade file, an old one stays
    RowHosts Hosts = {};
};

const std::string Judged1 = CrLf({"  1", " 1.1 HELYES", "1 "});

const std::string TwentyJudged = CrLf({Repeated("  1", 20), " 1.1 HELYES", " 2.1 HELYES", " 3.1 HELYES", " 4.1 HELYES",
                                       " 5.1 HELYES", " 6.1 HELYES", " 7.1 HELYES", " 8.1 HELYES", " 9.1 HELYES",
                                       "10.1 HELYES", "11.1 HELYES", "12.1 HELYES", "13.1 HELYES", "14.1 HELYES",
                                       "15.1 HELYES", "16.1 HELYES", "17.1 HELYES", "18.1 HELYES", "19.1 HELYES",
                                       "20.1 HELYES", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 "});

// A time file that cannot be opened: nothing else of the test is looked at,
// so the missing output and input below add no message or line.
const std::vector<Entry> OnlyTimeFileLooked = {Gone(Side::Work, "ABC.ki1"), Gone(Side::Tests, "ABC.be1")};
const std::string TimeFileNotFound = "Gradkit error: Time file not found\r\n";
const std::string TimeFileGrade = CrLf({"  0", " 1.1 TEST ERROR: Time file not found", "-1 "});

std::vector<Entry> With(std::vector<Entry> entries, const std::vector<Entry> &more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// Beside each file of tests 10..20, one whose suffix letter is upper case
// (ABC.stA, ABC.kiA, ...), holding what would fail the test: the exact,
// lower-case names must be the ones opened.
std::vector<Entry> UpperCaseSuffixDecoys() {
    std::vector<Entry> decoys;
    for (char suffix : std::string("ABCDEFGHIJK")) {
        std::string c(1, suffix);
        decoys = With(decoys, {InTests("ABC.be" + c, CrLf({"5 1 0"})), InTests("ABC.ki" + c, CrLf({"4"})),
                               InWork("ABC.st" + c, TimeFile(99)), InWork("ABC.ki" + c, CrLf({"4"}))});
    }
    return decoys;
}

const PreparationCase Cases[] = {
    {.Name = "AllFilesReady", .Grade = Judged1},

    // Time file.
    {.Name = "TimeFileMissing",
     .Changes = With(OnlyTimeFileLooked, {Gone(Side::Work, "ABC.st1")}),
     .Out = TimeFileNotFound,
     .Grade = TimeFileGrade},
    {.Name = "TimeFileReadOnly",
     .Changes = With(OnlyTimeFileLooked, {InWork("ABC.st1", TimeFile(1), Kind::ReadOnlyFile)}),
     .Out = TimeFileNotFound,
     .Grade = TimeFileGrade},
    {.Name = "TimeFileIsDirectory",
     .Changes = With(OnlyTimeFileLooked, {InWork("ABC.st1", "", Kind::Directory)}),
     .Out = TimeFileNotFound,
     .Grade = TimeFileGrade},
    {.Name = "TimeFileIsFifo",
     .Changes = With(OnlyTimeFileLooked, {InWork("ABC.st1", "", Kind::Fifo)}),
     .Out = TimeFileNotFound,
     .Grade = TimeFileGrade, .Hosts = PosixOnly("a FIFO")},
    {.Name = "TimeFileLongerThanEightBytes", .Changes = {InWork("ABC.st1", TimeFile(1) + "\xFF\xFF\xFF")}, .Grade = Judged1},

    // Time limit: ticks x 5 / 91 seconds against the limit.
    {.Name = "ExactlyAtLimitPasses", .Changes = {InWork("ABC.st1", TimeFile(91))}, .Grade = CrLf({"  1", " 1.1 HELYES", "91 "})},
    {.Name = "OverLimitFails",
     .Changes = {InWork("ABC.st1", TimeFile(92)), Gone(Side::Work, "ABC.ki1")},
     .Grade = CrLf({"  0", " 1.1 " + OverLimit, "92 "})},
    {.Name = "NegativeAuxRecords999AndPasses",
     .Changes = {InWork("ABC.st1", TimeFile(50, -1))},
     .Grade = CrLf({"  1", " 1.1 HELYES", "999 "})},
    {.Name = "NegativeAuxStillJudgesTicks",
     .Changes = {InWork("ABC.st1", TimeFile(200, -1))},
     .Grade = CrLf({"  0", " 1.1 " + OverLimit, "999 "})},
    {.Name = "NegativeTicks",
     .Limit = "0",
     .Changes = {InWork("ABC.st1", TimeFile(-7, 0))},
     .Grade = CrLf({"  1", " 1.1 HELYES", "-7 "})},
    // 5 x 10^9 does not fit in 32 bits.
    {.Name = "BillionTicksOverLimit",
     .Limit = "10000000",
     .Changes = {InWork("ABC.st1", TimeFile(1000000000))},
     .Grade = CrLf({"  0", " 1.1 " + OverLimit, "1000000000 "})},
    {.Name = "LargeTicksExactlyAtLimit",
     .Limit = "10000000",
     .Changes = {InWork("ABC.st1", TimeFile(182000000))},
     .Grade = CrLf({"  1", " 1.1 HELYES", "182000000 "})},

    // Contestant's output.
    {.Name = "OutputMissing",
     .Changes = {Gone(Side::Work, "ABC.ki1"), Gone(Side::Tests, "ABC.be1")},
     .Grade = CrLf({"  0", " 1.1 " + NoOutput, "1 "})},
    {.Name = "OutputIsFifo", .Changes = {InWork("ABC.ki1", "", Kind::Fifo)}, .Grade = CrLf({"  0", " 1.1 " + NoOutput, "1 "}), .Hosts = PosixOnly("a FIFO")},
    {.Name = "OutputIsDirectory",
     .Changes = {InWork("ABC.ki1", "", Kind::Directory)},
     .Grade = CrLf({"  0", " 1.1 " + NoOutput, "1 "})},
    {.Name = "OutputReadOnly", .Changes = {InWork("ABC.ki1", CrLf({"3 1 2"}), Kind::ReadOnlyFile)}, .Grade = Judged1},

    // Test input and expected output.
    {.Name = "TestInputMissing",
     .Changes = {Gone(Side::Tests, "ABC.be1"), Gone(Side::Tests, "ABC.ki1")},
     .Out = "Gradkit error:Test input not found\r\n",
     .Grade = CrLf({"  0", " 1.1 TEST ERROR: Test input not found", "1 "})},
    {.Name = "ExpectedOutputMissing",
     .Changes = {Gone(Side::Tests, "ABC.ki1")},
     .Out = "Gradkit error:Test outpout not found\r\n",
     .Grade = CrLf({"  0", " 1.1 TEST ERROR: Test output not found", "1 "})},

    // Suffixes 1..9, then a..k; there is no 21st.
    {.Name = "TwentyTestsSuffixes", .Tests = 20, .Grade = TwentyJudged},
    {.Name = "LetterSuffixesExactBeforeOtherCase", .Tests = 20, .Changes = UpperCaseSuffixDecoys(), .Grade = TwentyJudged, .Hosts = PosixOnly("two names that differ only in letter case")},
    {.Name = "TwentyFirstTest", .Tests = 21, .Rows = 0, .RunError = 201, .Place = source_numbers::TestPreparation},

    // Material copied from a disk that keeps names in upper case, and a
    // contestant's directory in mixed case.
    {.Name = "UpperCaseTestMaterial",
     .ContestName = "VERSENY.DAT",
     .Changes = {Gone(Side::Tests, "ABC.be1"), Gone(Side::Tests, "ABC.ki1"), InTests("ABC.BE1", CrLf({"5 3 0"})),
                 InTests("ABC.KI1", CrLf({"1 2 3"}))},
     .Grade = Judged1},
    {.Name = "MixedCaseContestantFiles",
     .Changes = {Gone(Side::Work, "ABC.exe"), Gone(Side::Work, "ABC.st1"), Gone(Side::Work, "ABC.ki1"),
                 InWork("abc.EXE", ""), InWork("Abc.St1", TimeFile(1)), InWork("abc.KI1", CrLf({"3 1 2"}))},
     .Grade = Judged1},
    // The exact name comes first; without it, the lowest of the names that
    // match ignoring case.
    {.Name = "ExactNameBeforeOtherCase", .Changes = {InTests("ABC.KI1", CrLf({"4"}))}, .Grade = Judged1, .Hosts = PosixOnly("two names that differ only in letter case")},
    {.Name = "LowestOfOtherCases",
     .Changes = {Gone(Side::Tests, "ABC.ki1"), InTests("abc.ki1", CrLf({"4"})), InTests("ABC.KI1", CrLf({"1 2 3"})),
                 InTests("Abc.ki1", CrLf({"4"}))},
     .Grade = Judged1, .Hosts = PosixOnly("two names that differ only in letter case")},
};

void PrintTo(const PreparationCase &c, std::ostream *os) { *os << c.Name; }

class Preparation : public ::testing::TestWithParam<PreparationCase> {};

TEST_P(Preparation, OutputExitStatusAndGradeFile) {
    const PreparationCase &c = GetParam();
    SKIP_UNLESS_RUNS_HERE(c.Hosts);
    std::string contest = CrLf({"1", "ABC", c.Limit, std::to_string(c.Tests), std::to_string(c.Rows)});
    for (int row = 1; row <= c.Rows; ++row) contest += Repeated("0 ", c.Tests) + "\r\n";
    std::vector<Entry> files = {InTests(c.ContestName, contest), InWork("ABC.exe", "")};
    for (int t = 1; t <= c.Tests && t <= 20; ++t) files = With(files, ReadyTest(t));
    Sandbox box;
    PlaceAll(box, Merged(files, c.Changes));
    const std::string oldGrade = CrLf({"an earlier run's grade file"});
    if (!c.Grade) Place(box, InWork("ABC.grd", oldGrade));
    const Listing before = ListingOf(box.WorkDir());

    CheckerRun run = box.Run();

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, c.RunError);
    EXPECT_TRUE(StdOutIs(run.StdOut, c.Out, c.RunError, c.Place));
    EXPECT_EQ(ListingOf(box.WorkDir()), c.Grade ? WithNewGrade(before, "ABC.grd", *c.Grade) : before);
}

INSTANTIATE_TEST_SUITE_P(Cases, Preparation, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PreparationCase> &info) { return std::string(info.param.Name); });

// The test input and expected output names put one more separator after the
// test directory, and a name is cut to its first 79 bytes. Here the test
// directory, as the program is started, is 68 bytes long: the contest file's
// name just fits, and with the extra separator the test input's name loses
// its suffix, so ABCDEFG.be and ABCDEFG.ki are the files opened, not
// ABCDEFG.be1 and ABCDEFG.ki1 (which would fail the contestant's answer).
TEST(PreparationNames, ExtraSeparatorAfterTestDirectory) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a relative program path (WindowsHostNames has the Windows form)"));
    Sandbox box("ABCDEFG.exe");
    const std::string nested = std::string(58, 'd');
    const std::string testDir = "../tests/" + nested + "/";
    ASSERT_EQ(testDir.size(), 68u);
    std::filesystem::create_directory(box.TestDir() + "/" + nested);
    std::filesystem::copy_file(CheckerBinary(), box.TestDir() + "/" + nested + "/ABCDEFG.exe");
    PlaceAll(box, {InTests(nested + "/verseny.dat", CrLf({"1", "ABCDEFG", "1", "1", "1", "1"})),
                   InTests(nested + "/ABCDEFG.be", CrLf({"5 3 0"})), InTests(nested + "/ABCDEFG.ki", CrLf({"1 2 3"})),
                   InTests(nested + "/ABCDEFG.be1", CrLf({"5 1 0"})), InTests(nested + "/ABCDEFG.ki1", CrLf({"4"})),
                   InWork("ABCDEFG.exe", ""), InWork("ABCDEFG.st1", TimeFile(18)), InWork("ABCDEFG.ki1", CrLf({"3 1 2"}))});
    const Listing before = ListingOf(box.WorkDir());

    CheckerRun run = box.Run(testDir + "ABCDEFG.exe");

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(ListingOf(box.WorkDir()), WithNewGrade(before, "ABCDEFG.grd", CrLf({"  1", " 1.1 HELYES", "18 "})));
}

}  // namespace
