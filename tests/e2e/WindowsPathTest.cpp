// The Windows program's own path when a directory of it has a letter that
// the ANSI code page (1252 under the tests' Wine) does not hold: U+0151 in
// "wt-\xC5\x91". The program finds its own test directory through the
// directory's short form, and never the look-alike "wt-o" beside it, whose
// name the system's best-fit conversion would give. Each test here is
// skipped on POSIX.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace {

// A test directory of task ABC with one test under the sandbox's root.
void MakeTestDirectory(const std::string &directory, const std::string &maxScore, const std::string &expected) {
    std::filesystem::create_directory(directory);
    std::filesystem::copy_file(ProgramUnderTest(), directory + "/ABC.exe");
    WriteBytes(directory + "/verseny.dat", CrLf({"1", "ABC", "1", "1", "1", maxScore}));
    WriteBytes(directory + "/ABC.be1", CrLf({"5 3 0"}));
    WriteBytes(directory + "/ABC.ki1", CrLf({expected}));
}

struct PathCase {
    const char *Name;
    bool LookAlike;  // "wt-o" beside "wt-\xC5\x91", with tests of its own
};

void PrintTo(const PathCase &c, std::ostream *os) { *os << c.Name; }

class WindowsNonAnsiDirectory : public ::testing::TestWithParam<PathCase> {};

// The contestant's answer is right by "wt-\xC5\x91"'s tests (score 1) and
// wrong by the look-alike's (maximum 7, other numbers).
TEST_P(WindowsNonAnsiDirectory, IsTheTestDirectoryAndNoOtherIs) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("a path outside the ANSI code page"));
    Sandbox box;
    const std::string own = box.Root() + "/wt-\xC5\x91", lookAlike = box.Root() + "/wt-o";
    MakeTestDirectory(own, "1", "1 2 3");
    if (GetParam().LookAlike) MakeTestDirectory(lookAlike, "7", "7 8 9");
    box.PutWorkFile("ABC.exe", "");
    box.PutWorkFile("ABC.st1", TimeFile(18));
    box.PutWorkFile("ABC.ki1", CrLf({"3 1 2"}));
    const Listing before = ListingOf(box.WorkDir());

    CheckerRun run = RunProgram(own + "/ABC.exe", own + "/ABC.exe", box.WorkDir());

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(ListingOf(box.WorkDir()), WithNewGrade(before, "ABC.grd", CrLf({"  1", " 1.1 HELYES", "18 "})));
}

const PathCase PathCases[] = {{"Alone", false}, {"WithALookAlikeBesideIt", true}};

INSTANTIATE_TEST_SUITE_P(WindowsHost, WindowsNonAnsiDirectory, ::testing::ValuesIn(PathCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A program whose own name has such a letter has no short form to take (the
// short form is the directory's: the program's name is the task's), so its
// path cannot be given at all: the run stops at once as for a missing
// contest file and reads nothing, not the task "ABO" that the look-alike
// name "ABo.EXE" would make of it, though the contest file and every file of
// that task are there.
TEST(WindowsNonAnsiProgramName, StopsWith1AndJudgesNoOtherTask) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("a path outside the ANSI code page"));
    Sandbox box("AB\xC5\x91.EXE");
    box.PutTestFile("verseny.dat", CrLf({"1", "ABO", "1", "1", "1", "1"}));
    box.PutTestFile("ABO.be1", CrLf({"5 3 0"}));
    box.PutTestFile("ABO.ki1", CrLf({"1 2 3"}));
    box.PutWorkFile("ABO.exe", "");
    box.PutWorkFile("ABO.st1", TimeFile(18));
    box.PutWorkFile("ABO.ki1", CrLf({"3 1 2"}));
    std::vector<std::string> before;
    for (const auto &item : std::filesystem::directory_iterator(box.WorkDir())) before.push_back(item.path().filename());
    std::sort(before.begin(), before.end());

    CheckerRun run = box.Run();

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.StdOut, "verseny.dat file does not exist\r\n");
    std::vector<std::string> after;
    for (const auto &item : std::filesystem::directory_iterator(box.WorkDir())) after.push_back(item.path().filename());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

}  // namespace
