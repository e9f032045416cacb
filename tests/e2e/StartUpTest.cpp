// Start-up and the grade file, end to end: the program's own path, the
// contest file, the probe of the contestant's program file, and the bytes of
// the grade file that the run leaves (or the old one it leaves alone).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/SourceNumbers.h"

namespace {

const std::string NoExe = "HIBA: nincs EXE \xE1llom\xE1ny!";
const std::string NoTimeFile = "Gradkit error: Time file not found\r\n";
const std::string OldGrade = CrLf({"an earlier run's grade file", "  7  7  7  7  7  7  7  7  7  7  7  7"});

std::string Repeated(const std::string &text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

Entry Contest(const std::vector<std::string> &lines) { return {Side::Tests, "verseny.dat", CrLf(lines)}; }
Entry InWork(const std::string &name, const std::string &bytes = "") { return {Side::Work, name, bytes}; }
Entry InTests(const std::string &name, const std::string &bytes) { return {Side::Tests, name, bytes}; }

struct StartUpCase {
    const char *Name;
    std::string Program = "ABC.exe";  // the checker's name in the test directory
    bool Link = false;                // placed as a symbolic link rather than a copy
    std::string InvokedAs = "";       // path it is started through; empty: its full path
    std::vector<Entry> Files;
    std::string Out = "";             // standard output, before any run-time error line
    int RunError = 0;                 // the run-time error that ends the run, or 0
    int Place = -1;                   // the source file its location names (support/SourceNumbers.h)
    int Exit = 0;                     // exit status when no run-time error ends the run
    std::string GradeName = "ABC.grd";
    std::optional<std::string> Grade = std::nullopt;  // none: the old grade file stays
    Kind OldGradeKind = Kind::File;   // how the old grade file under GradeName is left
    RowHosts Hosts = {};
};

// Task ABC's one test of support/Fixture.h, ready and answered correctly.
const std::vector<Entry> AbcOneTestReady = AbcOneTest();

const StartUpCase Cases[] = {
    // The program's own path.
    {.Name = "CopiedProgram", .Files = AbcOneTestReady, .Grade = AbcJudged()},
    {.Name = "LinkedProgram", .Link = true, .Files = AbcOneTestReady, .Grade = AbcJudged(), .Hosts = PosixOnly("a symbolic link (Wine shows it as a plain file)")},
    {.Name = "RelativeProgramPath", .InvokedAs = "../tests/ABC.exe", .Files = AbcOneTestReady, .Grade = AbcJudged()},
    {.Name = "LowerCaseProgramName", .Program = "abc.exe", .Files = AbcOneTestReady, .Grade = AbcJudged()},
    {.Name = "LastFourBytesDropped",
     .Program = "ABCDE",
     .Files = {Contest({"1", "A", "1", "1", "1", "5"})},
     .GradeName = "A.grd",
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "})},
    // A base name of four bytes leaves the task name empty, which the empty
    // name line of the second section matches; the probe looks for ".exe".
    {.Name = "FourByteBaseName",
     .Program = "A.ex",
     .Files = {Contest({"2", "ABC", "1", "1", "1", "5", "", "1", "1", "1", "7"})},
     .GradeName = ".grd",
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "})},

    // Upper-casing takes every letter a to z, and no byte beside them.
    {.Name = "EveryLowerCaseLetterInProgramName",
     .Program = "abcdefghijklmnopqrstuvwxyz.exe",
     .Files = {Contest({"1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "1", "1", "1", "5"})},
     .GradeName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.grd",
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "})},
    {.Name = "EveryLowerCaseLetterInNameLine",
     .Program = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.exe",
     .Files = {Contest({"1", "abcdefghijklmnopqrstuvwxyz", "1", "1", "1", "5"})},
     .GradeName = "abcdefghijklmnopqrstuvwxyz.grd",
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "})},
    // ` and { lie beside a to z, @ and [ beside A to Z: the section named
    // Z@[ would match only if ` and { were upper-cased as letters.
    {.Name = "BytesBesideTheLettersKeepTheirCase",
     .Program = "z`{.exe",
     .Files = {Contest({"2", "z`{", "1", "1", "1", "5", "Z@[", "1", "2", "1", "5 5"})},
     .GradeName = "z`{.grd",
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "})},

    // The contest file cannot be opened; one in the contestant's directory
    // does not count.
    {.Name = "ContestFileMissing",
     .Files = {InWork("ABC.exe"), InWork("verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "5"}))},
     .Out = "verseny.dat file does not exist\r\n",
     .Exit = 1},
    {.Name = "ContestFileIsDirectory",
     .Files = {InWork("ABC.exe"), {Side::Tests, "verseny.dat", "", Kind::Directory}},
     .Out = "verseny.dat file does not exist\r\n",
     .Exit = 1},

    // The contest file's format.
    {.Name = "TwoSectionsSecondMatches",
     .Program = "TASK.exe",
     .Files = {Contest({"2", "Other", "2.5", "2", "1", "10 10", "Task", "1", "3", "2", "5 5 10", "0 0 5"})},
     .GradeName = "Task.grd",
     .Grade = CrLf({"  0  0  0", "  0  0  0", " 1.1 " + NoExe, " 1.2 ", " 2.1 ", " 2.2 ", " 3.1 ", " 3.2 ",
                    "-1 -1 -1 "})},
    // After the match the task is called Task: the exact name Task.st1 is
    // taken, not TASK.st1 beside it.
    {.Name = "MatchedNameLineNamesLaterFiles",
     .Program = "TASK.exe",
     .Files = {Contest({"2", "Other", "2.5", "2", "1", "10 10", "Task", "1", "3", "2", "5 5 10", "0 0 5"}),
               InWork("Task.exe"), InWork("Task.st1", TimeFile(18)), InWork("TASK.st1", TimeFile(50, -1)),
               InWork("Task.ki1", CrLf({"3 1 2"})), InTests("Task.be1", CrLf({"5 3 0"})), InTests("Task.ki1", CrLf({"1 2 3"}))},
     .Out = NoTimeFile + NoTimeFile,
     .GradeName = "Task.grd",
     .Grade = CrLf({"  1  0  0", "  0  0  0", " 1.1 HELYES", " 1.2 ", " 2.1 TEST ERROR: Time file not found", " 2.2 ",
                    " 3.1 TEST ERROR: Time file not found", " 3.2 ", "18 -1 -1 "}), .Hosts = PosixOnly("two names that differ only in letter case")},
    {.Name = "NameLineWithTrailingBlankDoesNotMatch",
     .Program = "TASK.exe",
     .Files = {Contest({"1", "TASK ", "1", "1", "1", "5"}), InWork("TASK.exe")},
     .GradeName = "TASK.grd",
     .Grade = "\r\n"},
    {.Name = "NoSectionMatchesAndProgramMissing",
     .Files = {Contest({"1", "XYZ", "1", "1", "1", "5"})},
     .Grade = "\r\n"},
    // The blank line is the second section's name line, so ABC is read as
    // its time limit.
    {.Name = "BlankLineBetweenSections",
     .Files = {Contest({"2", "XYZ", "1", "1", "1", "5", "", "ABC", "1", "1", "1", "5"}), InWork("ABC.exe")},
     .RunError = 106, .Place = source_numbers::StartUp},
    {.Name = "CountLargerThanSectionsPresent",
     .Files = {Contest({"3", "ABC", "1", "2", "1", "32767 -32768"})},
     .Grade = CrLf({"  0  0", " 1.1 " + NoExe, " 2.1 ", "-1 -1 "})},
    {.Name = "CountZero", .Files = {Contest({"0", "ABC", "1", "1", "1", "5"}), InWork("ABC.exe")}, .Grade = "\r\n"},
    {.Name = "TwoUpperCaseMatchesLastWins",
     .Files = {Contest({"2", "ABC", "1", "1", "1", "5", "ABC", "1", "1", "2", "5", "6"})},
     .Grade = CrLf({"  0", "  0", " 1.1 " + NoExe, " 1.2 ", "-1 "})},
    {.Name = "LowerCaseMatchKeepsFirst",
     .Files = {Contest({"2", "Abc", "1", "2", "1", "5 5", "ABC", "1", "1", "2", "5", "6"})},
     .GradeName = "Abc.grd",
     .Grade = CrLf({"  0  0", " 1.1 " + NoExe, " 2.1 ", "-1 -1 "})},
    {.Name = "SectionCountAbove16Bits",
     .Files = {Contest({"40000", "ABC", "1", "1", "1", "5"}), InWork("ABC.exe")},
     .RunError = 201, .Place = source_numbers::StartUp},
    {.Name = "SectionCountBelow16Bits",
     .Files = {Contest({"-40000", "ABC", "1", "1", "1", "5"}), InWork("ABC.exe")},
     .RunError = 201, .Place = source_numbers::StartUp},
    {.Name = "TwentyFiveTestsOneRow",
     .Files = {Contest({"1", "ABC", "1", "25", "1", Repeated("1 ", 25)}), InWork("ABC.exe")},
     .RunError = 201, .Place = source_numbers::StartUp},
    {.Name = "TwentyFiveTestsNoRows",
     .Files = {Contest({"1", "ABC", "1", "25", "0"}), InWork("ABC.exe")},
     .Out = Repeated(NoTimeFile, 20),
     .RunError = 201, .Place = source_numbers::TestPreparation},
    {.Name = "OtherSectionWithSixRows",
     .Files = {Contest({"2", "XYZ", "1", "1", "6", "1", "1", "1", "1", "1", "1", "ABC", "1", "1", "1", "5"}),
               InWork("ABC.exe")},
     .RunError = 201, .Place = source_numbers::StartUp},
    {.Name = "NoRowsTimesStayZero", .Files = {Contest({"1", "ABC", "1", "3", "0"})}, .Grade = CrLf({"0 0 0 "})},
    // Rows above 5 with no tests reach no entry; their lines are passed
    // over unread.
    {.Name = "SevenRowsNoTests",
     .Files = {Contest({"1", "ABC", "1", "0", "7", "x", "y z", "-", "$", "1.5", "", "?"}), InWork("ABC.exe")},
     .Grade = Repeated("\r\n", 8)},
    {.Name = "TestCountOutside16Bits",
     .Files = {Contest({"1", "ABC", "1", "32768", "1", "5"}), InWork("ABC.exe")},
     .RunError = 201, .Place = source_numbers::StartUp},
    {.Name = "MaxScoreOutside16Bits",
     .Files = {Contest({"2", "XYZ", "1", "2", "1", "5 -32769", "ABC", "1", "1", "1", "5"}), InWork("ABC.exe")},
     .RunError = 201, .Place = source_numbers::StartUp},
    {.Name = "TimeLimitTooLarge",
     .Files = {Contest({"1", "ABC", "2E38", "1", "1", "5"}), InWork("ABC.exe")},
     .RunError = 205, .Place = source_numbers::StartUp},

    // The probe of the contestant's program file.
    {.Name = "ProgramFileReadOnly",
     .Files = Merged(AbcOneTest(), {{Side::Work, "ABC.exe", "", Kind::ReadOnlyFile}}),
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "})},
    {.Name = "ProgramFileIsDirectory",
     .Files = Merged(AbcOneTest(), {{Side::Work, "ABC.exe", "", Kind::Directory}}),
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "})},
    {.Name = "ProgramFileIsFifo",
     .Files = Merged(AbcOneTest(), {{Side::Work, "ABC.exe", "", Kind::Fifo}}),
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "}), .Hosts = PosixOnly("a FIFO")},
    {.Name = "ProgramFileInOtherLetterCase",
     .Files = {Contest({"1", "ABC", "1", "1", "1", "5"}), InWork("abc.exe")},
     .Out = NoTimeFile,
     .Grade = CrLf({"  0", " 1.1 TEST ERROR: Time file not found", "-1 "})},

    // The grade file.
    {.Name = "GradeFileWorkedExample",
     .Files = {Contest({"1", "ABC", "2", "3", "2", "1 1 1", "0 0 0"}), InWork("ABC.exe"), InTests("ABC.be1", CrLf({"5 3 0"})),
               InTests("ABC.ki1", CrLf({"1 2 3"})), InWork("ABC.st1", TimeFile(18)), InWork("ABC.ki1", CrLf({"3 1 2"})),
               InTests("ABC.ki2", CrLf({"1 2 3"})), InWork("ABC.ki2", CrLf({"3 1 2"})), InTests("ABC.ki3", CrLf({"1 2 3"})),
               InWork("ABC.st3", TimeFile(25)), InWork("ABC.ki3", CrLf({"3 1 2"}))},
     .Out = NoTimeFile + "Gradkit error:Test input not found\r\n",
     .Grade = CrLf({"  1  0  0", "  0  0  0", " 1.1 HELYES", " 1.2 ", " 2.1 TEST ERROR: Time file not found", " 2.2 ",
                    " 3.1 TEST ERROR: Test input not found", " 3.2 ", "18 -1 25 "})},
};

void PrintTo(const StartUpCase &c, std::ostream *os) { *os << c.Name; }

class StartUp : public ::testing::TestWithParam<StartUpCase> {};

TEST_P(StartUp, OutputExitStatusAndGradeFile) {
    const StartUpCase &c = GetParam();
    SKIP_UNLESS_RUNS_HERE(c.Hosts);
    Sandbox box(c.Program, c.Link);
    PlaceAll(box, c.Files);
    Place(box, {Side::Work, c.GradeName, OldGrade, c.OldGradeKind});
    const Listing before = ListingOf(box.WorkDir());

    CheckerRun run = box.Run(c.InvokedAs);

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, c.RunError != 0 ? c.RunError : c.Exit);
    EXPECT_TRUE(StdOutIs(run.StdOut, c.Out, c.RunError, c.Place));
    EXPECT_EQ(ListingOf(box.WorkDir()), c.Grade ? WithNewGrade(before, c.GradeName, *c.Grade) : before);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartUp, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<StartUpCase> &info) { return std::string(info.param.Name); });

// 25 tests and no rows, and the program file missing: start-up's Finish
// writes no score or message line and stops at the time of test 21. The new
// grade file is dropped whole, and the earlier one stays byte for byte.
TEST(StartUpGrade, TimesStopAtTest21WithoutRows) {
    Sandbox box;
    PlaceAll(box, {Contest({"1", "ABC", "1", "25", "0"})});
    Place(box, {Side::Work, "ABC.grd", OldGrade});
    const Listing before = ListingOf(box.WorkDir());

    CheckerRun run = box.Run();

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 201);
    EXPECT_TRUE(StdOutIs(run.StdOut, "", 201, source_numbers::GradeFile));
    // The temporary file of the replacement under way goes too.
    EXPECT_EQ(ListingOf(box.WorkDir()), before);
}

// A name line is read in full, up to 255 bytes. Here the task name is 242
// bytes, the most that a 255-byte program path through ../tests/ leaves. The
// line matches as written in lower case, and the grade file's name is the
// first 79 bytes of that line plus ".grd", cut to 79 bytes.
TEST(StartUpNames, NameLineOf242BytesMatches) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a relative program path (Windows gives the program its full path)"));
    std::string name;
    for (int i = 0; i < 242; ++i) name += static_cast<char>('a' + i % 26);
    std::string upper = name;
    for (char &c : upper) c = static_cast<char>(c - 'a' + 'A');
    Sandbox box(upper + ".exe");
    std::string invokedAs = "../tests/" + upper + ".exe";
    ASSERT_EQ(invokedAs.size(), 255u);
    PlaceAll(box, {Contest({"1", name, "1", "1", "1", "5"})});

    CheckerRun run = box.Run(invokedAs);

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    const std::string gradeName = name.substr(0, 79);
    std::set<std::string> left;
    for (const auto &item : std::filesystem::directory_iterator(box.WorkDir()))
        left.insert(item.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{gradeName});
    if (box.WorkFileExists(gradeName)) {
        EXPECT_EQ(box.ReadWorkFile(gradeName), CrLf({"  0", " 1.1 " + NoExe, "-1 "}));
    }
}

}  // namespace
