// Failures of the host under a run: a file size limit on the grade file, a
// standard output that cannot take a line, and the user's interrupt. Each
// ends with its number as exit status, never with a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace {

const std::string NoTimeLine = "Gradkit error: Time file not found\r\n";
const std::string NoContestLine = "verseny.dat file does not exist\r\n";
ChildEnd RunToEnd(const SpawnOptions &options, double seconds = 20) {
    Child child = Spawn(options);
    ChildEnd end = WaitFor(child, seconds);
    EXPECT_FALSE(end.TimedOut) << "the checker did not end within " << seconds << " s";
    EXPECT_FALSE(end.Run.Signalled) << "the checker ended by signal " << end.Signal;
    return end;
}

// ---- The grade file under a file size limit --------------------------------

class FileSizeLimit : public ::testing::TestWithParam<long> {};

// SIGXFSZ is at its default action in the child: only the checker's own
// handling keeps it from killing the run.
TEST_P(FileSizeLimit, GradeFileThatDoesNotFitStopsWith101) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a file-size limit (RLIMIT_FSIZE)"));
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    SpawnOptions options = CheckerIn(box);
    options.FileSizeLimit = GetParam();
    const Listing before = ListingOf(box.WorkDir());
    ChildEnd end = RunToEnd(options);
    EXPECT_EQ(end.Run.ExitStatus, 101);
    EXPECT_TRUE(StdOutIs(end.Run.StdOut, "", 101));
    // Nothing of a grade file that does not fit is left behind.
    EXPECT_EQ(ListingOf(box.WorkDir()), before);
}

// Nothing fits; a few bytes fit and the write is cut short.
INSTANTIATE_TEST_SUITE_P(HostFailure, FileSizeLimit, ::testing::Values(0L, 4L),
                         [](const auto &info) { return "Bytes" + std::to_string(info.param); });

// ---- Standard output that cannot be written ----------------------------------

enum class Scenario { NoContestFile, NoTimeFile, PrintsNothing };

struct StdOutCase {
    const char *Name;
    StdOutTo Output;
    Scenario What;
    int Status;
};

void PrintTo(const StdOutCase &c, std::ostream *os) { *os << c.Name; }

class UnwritableStdOut : public ::testing::TestWithParam<StdOutCase> {};

TEST_P(UnwritableStdOut, AConsoleLineEndsTheRunWithItsNumber) {
    const StdOutCase &c = GetParam();
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    if (c.What == Scenario::NoContestFile) std::filesystem::remove(box.TestDir() + "/verseny.dat");
    if (c.What == Scenario::NoTimeFile) std::filesystem::remove(box.WorkDir() + "/ABC.st1");
    SpawnOptions options = CheckerIn(box);
    options.Output = c.Output;
    const Listing before = ListingOf(box.WorkDir());
    ChildEnd end = RunToEnd(options);
    EXPECT_EQ(end.Run.ExitStatus, c.Status);
    EXPECT_EQ(ListingOf(box.WorkDir()), c.What == Scenario::PrintsNothing ? WithNewGrade(before, "ABC.grd", AbcJudged()) : before);
}

const StdOutCase StdOutCases[] = {
    {"DevFullNoContestFile", StdOutTo::DevFull, Scenario::NoContestFile, 101},
    {"DevFullNoTimeFile", StdOutTo::DevFull, Scenario::NoTimeFile, 101},
    {"DevFullPrintsNothing", StdOutTo::DevFull, Scenario::PrintsNothing, 0},
    // 199: the README's number for any other failure of a write.
    {"BrokenPipeNoContestFile", StdOutTo::ClosedPipe, Scenario::NoContestFile, 199},
    {"BrokenPipeNoTimeFile", StdOutTo::ClosedPipe, Scenario::NoTimeFile, 199},
    {"BrokenPipePrintsNothing", StdOutTo::ClosedPipe, Scenario::PrintsNothing, 0},
};

INSTANTIATE_TEST_SUITE_P(HostFailure, UnwritableStdOut, ::testing::ValuesIn(StdOutCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- The user's interrupt ------------------------------------------------------

bool StillRunning(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Test 1 prints a console line; test 2's output is the answer and then 64 GiB
// of blanks (a sparse file), whose scan takes far longer than the test waits.
TEST(HostFailure, InterruptDuringALongScanEndsWith255AndKeepsWhatWasPrinted) {
    Sandbox box;
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1000", "2", "1", "1 1"}));
    box.PutTestFile("ABC.be2", CrLf({"5 3 0"}));
    box.PutTestFile("ABC.ki2", CrLf({"1 2 3"}));
    box.PutWorkFile("ABC.exe", "");
    box.PutWorkFile("ABC.st2", TimeFile(18));
    box.PutWorkFile("ABC.ki2", "3 1 2");
    if (truncate((box.WorkDir() + "/ABC.ki2").c_str(), off_t{64} << 30) != 0)
        GTEST_SKIP() << "this file system holds no 64 GiB sparse file";

    const std::set<std::string> before = NamesIn(box.WorkDir());
    Child child = Spawn(CheckerIn(box));
    ASSERT_TRUE(ReadUntil(child, NoTimeLine, 10)) << "no console line from test 1";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(StillRunning(child.Pid)) << "the scan of test 2 ended before the interrupt";
    kill(child.Pid, SIGINT);
    ChildEnd end = WaitFor(child, 20);
    EXPECT_FALSE(end.TimedOut) << "the interrupt did not end the run";
    EXPECT_FALSE(end.Run.Signalled) << "the checker ended by signal " << end.Signal;
    EXPECT_EQ(end.Run.ExitStatus, 255);
    EXPECT_EQ(end.Run.StdOut, NoTimeLine);
    EXPECT_EQ(NamesIn(box.WorkDir()), before);
}

}  // namespace
