// Creating the grade file and writing console lines in unusual surroundings:
// a umask that leaves no write bits, a grade file name taken by a symbolic
// link, and a standard output that the caller left closed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/SourceNumbers.h"

namespace {

// A task with no test to judge: the run only writes its grade file.
void PutTaskWithoutTests(const Sandbox &box) {
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "0", "1", ""}));
    box.PutWorkFile("ABC.exe", "");
}

}  // namespace

TEST(GradeCreation, AUmaskWithoutWriteBitsStillCreatesTheGradeFile) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a umask (Wine's server creates the files)"));
    Sandbox box;
    PutTaskWithoutTests(box);
    mode_t old = umask(0222);
    CheckerRun first = box.Run();
    CheckerRun second = box.Run();  // the file left by the first run is read-only now
    umask(old);
    EXPECT_EQ(first.ExitStatus, 0) << first.StdOut;
    EXPECT_EQ(first.StdOut, "");
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), "\r\n\r\n");
    // An existing grade file that nobody may write is refused, as any
    // read-only file is.
    EXPECT_EQ(second.ExitStatus, 5);
    EXPECT_TRUE(StdOutIs(second.StdOut, "", 5, source_numbers::GradeFile));
}

// The contestant's directory is not to be trusted: a link under the grade
// file's name is refused rather than followed, and its target stays as it was.
struct LinkCase {
    const char *Name;
    const char *Target;
};

void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.Name; }

class GradeNameLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(GradeNameLink, IsRefused) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a symbolic link (Wine shows it as a plain file)"));
    const LinkCase &c = GetParam();
    Sandbox box;
    PutTaskWithoutTests(box);
    WriteBytes(box.Root() + "/precious", "keep me");
    std::filesystem::create_symlink(c.Target, box.WorkDir() + "/ABC.grd");
    CheckerRun run = box.Run();
    EXPECT_EQ(run.ExitStatus, 5);
    EXPECT_TRUE(StdOutIs(run.StdOut, "", 5, source_numbers::GradeFile));
    EXPECT_EQ(ReadBytes(box.Root() + "/precious"), "keep me");
    EXPECT_EQ(std::filesystem::read_symlink(box.WorkDir() + "/ABC.grd"), c.Target);
}

const LinkCase LinkCases[] = {
    {"ToItself", "ABC.grd"},
    {"IntoAMissingDirectory", "nodir/ABC.grd"},
    {"ToAFileTheRunMustNotTouch", "../precious"},
};

INSTANTIATE_TEST_SUITE_P(GradeCreation, GradeNameLink, ::testing::ValuesIn(LinkCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// With descriptor 1 closed the first file opened would take its place; the
// console line must not end up in the contestant's time file. The Windows
// program under Wine then has no standard output at all, and its console
// line fails the same way.
TEST(GradeCreation, ClosedStandardOutputNeverReceivesFiles) {
    Sandbox box;
    // The test input is missing: a console line follows.
    PlaceAll(box, Merged(AbcOneTest(), {{Side::Tests, "ABC.be1", "", Kind::Absent}}));
    SpawnOptions options = CheckerIn(box);
    options.Output = StdOutTo::Closed;
    const Listing before = ListingOf(box.WorkDir());
    Child child = Spawn(options);
    ChildEnd end = WaitFor(child, 20);
    ASSERT_FALSE(end.TimedOut);
    ASSERT_FALSE(end.Run.Signalled);
    // The console line meets a descriptor that cannot be written: 199, the
    // README's number for any other failure of a write.
    EXPECT_EQ(end.Run.ExitStatus, 199) << "a console line that went nowhere must not pass";
    EXPECT_EQ(ListingOf(box.WorkDir()), before) << "a contestant's file was written, or a grade file left";
}
