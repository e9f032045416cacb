// The user's interrupt against a standard output that does not take bytes:
// the pipe is full before the checker starts, so its first console line
// waits. SIGINT then finishes the line under way (once, whole), or, where the
// output never drains, still ends the run within a second; at the run's end
// it changes neither the status nor the last line; ignored or blocked by the
// caller it stays so. A non-blocking output is waited for like a full one.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string NoTimeLine = "Gradkit error: Time file not found\r\n";
const std::string ThreeLines = NoTimeLine + NoTimeLine + NoTimeLine;
const std::string ThreeTestsGrade = CrLf({"  0  0  0", " 1.1 TEST ERROR: Time file not found",
                                          " 2.1 TEST ERROR: Time file not found",
                                          " 3.1 TEST ERROR: Time file not found", "-1 -1 -1 "});

enum class Run {
    ThreeConsoleLines,  // three tests without time files: three lines, then status 0
    StopsWith106,       // a test input that is not a number: only the run-time error line
};

void Place(const Sandbox &box, Run run) {
    box.PutWorkFile("ABC.exe", "");
    if (run == Run::ThreeConsoleLines) {
        box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "3", "1", "1 1 1"}));
        return;
    }
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "1"}));
    box.PutTestFile("ABC.be1", CrLf({"x 3 0"}));
    box.PutTestFile("ABC.ki1", CrLf({"1 2 3"}));
    box.PutWorkFile("ABC.st1", TimeFile(18));
    box.PutWorkFile("ABC.ki1", CrLf({"3 1 2"}));
}

struct InterruptCase {
    const char *Name;
    Run What;
    InterruptAtStart Interrupt = InterruptAtStart::Default;
    bool NonBlocking = false;
    bool SendInterrupt = true;
    bool Drain = true;  // false: the pipe is not read until the checker has ended
    // 0 or more: the pipe is first read this many seconds after the
    // interrupt, and from then on every 0.1 s, as a slow reader does.
    double FirstReadAfter = -1;
    int Status;
    std::string Printed;  // after the filler; for StopsWith106, "R" is the run-time error line
    bool Grade = false;
    RowHosts Hosts = {};
};

// Windows: Ctrl-C comes as a thread that the system starts in the process a
// moment after the key, so the lines written meanwhile come before it
// (WindowsHostTest has the Windows form of the first row).
const RowHosts InterruptAtOnce = PosixOnly("an interrupt that arrives at once, as a signal does");

void PrintTo(const InterruptCase &c, std::ostream *os) { *os << c.Name; }

bool IsRunErrorLine(const std::string &text) {
    return text.size() == 33 && text.compare(0, 21, "Runtime error 106 at ") == 0 &&
           text.compare(30, 3, ".\r\n") == 0;
}

// Waits for the child to end without reading its output; false when it is
// still running after seconds (it is then killed).
bool EndsWithoutReading(Child &child, double seconds, int *status) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        if (waitpid(child.Pid, status, WNOHANG) == child.Pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child.Pid, SIGKILL);
    waitpid(child.Pid, status, 0);
    return false;
}

// True once the child has ended; it is left to be waited for.
bool HasEnded(const Child &child) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child.Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child.Pid;
}

// Reads what the pipe holds, first after firstRead seconds and then every
// 0.1 s, until the child ends or seconds have passed; then waits for it.
ChildEnd DrainSlowly(Child &child, double firstRead, double seconds) {
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(firstRead));
    while (!HasEnded(child) && Clock::now() - start < std::chrono::duration<double>(seconds)) {
        ReadUntil(child, "\x01 never printed", 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return WaitFor(child, 20);
}

class Interrupt : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupt, OnAFullStandardOutput) {
    const InterruptCase &c = GetParam();
    SKIP_UNLESS_RUNS_HERE(c.Hosts);
    Sandbox box;
    Place(box, c.What);
    SpawnOptions options = CheckerIn(box);
    options.FillPipe = true;
    options.NonBlockingStdOut = c.NonBlocking;
    options.Interrupt = c.Interrupt;
    const Listing before = ListingOf(box.WorkDir());
    Child child = Spawn(options);
    ASSERT_GT(child.Filler, 0u);
    ASSERT_TRUE(WaitUntilAsleep(child, 20)) << "the checker never waited for its output";
    if (c.SendInterrupt) kill(child.Pid, SIGINT);
    auto sent = Clock::now();

    ChildEnd end;
    if (c.FirstReadAfter >= 0) {
        // The run ends within a second of the interrupt.
        end = DrainSlowly(child, c.FirstReadAfter, 1.5);
        ASSERT_FALSE(end.TimedOut) << "the checker did not end";
    } else if (c.Drain) {
        end = WaitFor(child, 20);
        ASSERT_FALSE(end.TimedOut) << "the checker did not end";
    } else {
        int status = 0;
        ASSERT_TRUE(EndsWithoutReading(child, 5, &status)) << "the interrupt did not end the run";
        double took = std::chrono::duration<double>(Clock::now() - sent).count();
        EXPECT_LT(took, 1.0) << "the run took " << took << " s to end after the interrupt";
        child.Pid = -1;
        while (ReadUntil(child, "never", 0.5)) {
        }
        end.Run.StdOut = child.StdOut;
        end.Run.Signalled = WIFSIGNALED(status);
        if (WIFEXITED(status)) end.Run.ExitStatus = WEXITSTATUS(status);
        close(child.StdOutFd);
    }
    EXPECT_FALSE(end.Run.Signalled) << "the checker ended by a signal";
    EXPECT_EQ(end.Run.ExitStatus, c.Status);
    ASSERT_GE(end.Run.StdOut.size(), child.Filler);
    EXPECT_EQ(end.Run.StdOut.substr(0, child.Filler), std::string(child.Filler, 'f'));
    std::string printed = end.Run.StdOut.substr(child.Filler);
    if (c.Printed == "R")
        EXPECT_TRUE(IsRunErrorLine(printed)) << ::testing::PrintToString(printed);
    else
        EXPECT_EQ(printed, c.Printed);
    EXPECT_EQ(ListingOf(box.WorkDir()), c.Grade ? WithNewGrade(before, "ABC.grd", ThreeTestsGrade) : before);
}

const InterruptCase InterruptCases[] = {
    // The line under way is finished and arrives once; nothing after it.
    {.Name = "LineUnderWayArrivesOnceWhenDrained", .What = Run::ThreeConsoleLines, .Status = 255,
     .Printed = NoTimeLine, .Hosts = InterruptAtOnce},
    {.Name = "LineUnderWayOnANonBlockingOutput", .What = Run::ThreeConsoleLines, .NonBlocking = true,
     .Status = 255, .Printed = NoTimeLine, .Hosts = PosixOnly("a non-blocking descriptor")},
    // An output that never drains: the line under way is the only loss.
    {.Name = "OutputThatNeverDrainsEndsWith255", .What = Run::ThreeConsoleLines, .Drain = false, .Status = 255,
     .Printed = ""},
    // The interrupt waits for an output that takes nothing for at most a
    // quarter of a second: a reader that reads every 0.1 s gets the whole
    // line, one that stalls for half a second loses it.
    {.Name = "ReaderEveryTenthOfASecondGetsTheWholeLine", .What = Run::ThreeConsoleLines, .FirstReadAfter = 0.1,
     .Status = 255, .Printed = NoTimeLine, .Hosts = PosixOnly("the quarter-second patience of the signal handler")},
    {.Name = "ReaderStalledHalfASecondLosesTheLine", .What = Run::ThreeConsoleLines, .FirstReadAfter = 0.5,
     .Status = 255, .Printed = "", .Hosts = PosixOnly("the quarter-second patience of the signal handler")},
    // At the run's end the interrupt changes neither status nor last line.
    {.Name = "RunErrorLineKeptWhenDrained", .What = Run::StopsWith106, .Status = 106, .Printed = "R"},
    {.Name = "RunErrorStatusKeptWhenNeverDrained", .What = Run::StopsWith106, .Drain = false, .Status = 106,
     .Printed = "", .Hosts = PosixOnly("cutting short a write that waits on a full pipe: Wine cannot cancel it")},
    // Ignored or blocked by the caller, the interrupt stays so.
    {.Name = "IgnoredAtStartStaysIgnored", .What = Run::ThreeConsoleLines, .Interrupt = InterruptAtStart::Ignored,
     .Status = 0, .Printed = ThreeLines, .Grade = true,
     .Hosts = PosixOnly("SIGINT ignored by the caller: Wine delivers Ctrl-C all the same")},
    {.Name = "BlockedByTheCallerStaysBlocked", .What = Run::ThreeConsoleLines,
     .Interrupt = InterruptAtStart::Blocked, .Status = 0, .Printed = ThreeLines, .Grade = true,
     .Hosts = PosixOnly("a signal mask")},
    // Without an interrupt: a non-blocking output is waited for, not a failure.
    {.Name = "NonBlockingOutputIsWaitedFor", .What = Run::ThreeConsoleLines, .NonBlocking = true,
     .SendInterrupt = false, .Status = 0, .Printed = ThreeLines, .Grade = true,
     .Hosts = PosixOnly("a non-blocking descriptor")},
};

INSTANTIATE_TEST_SUITE_P(HostInterrupt, Interrupt, ::testing::ValuesIn(InterruptCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
