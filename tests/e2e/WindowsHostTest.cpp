// What only the Windows program shows, under Wine: its own path as the
// system gives it (a drive, backslashes, the name as the file has it), test
// material in upper case found by the system's own matching, the 79-byte cut
// of a name with the extra backslash, the interrupt arriving on a thread of
// its own, and its start-up's real precision. Each test here is skipped on
// POSIX.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace {

const RowHosts WindowsPath = WindowsOnly("a program path with a drive and backslashes");

// The path Wine gives a Windows program for a file of this machine: the
// root is drive Z:, and the separator a backslash.
std::string DosPath(const std::string &path) {
    std::string dos = "Z:" + path;
    for (char &c : dos)
        if (c == '/') c = '\\';
    return dos;
}

Entry InWork(const std::string &name, const std::string &bytes) { return {Side::Work, name, bytes}; }
Entry InTests(const std::string &name, const std::string &bytes) { return {Side::Tests, name, bytes}; }

const std::string Judged = CrLf({"  1", " 1.1 HELYES", "18 "});

struct WindowsCase {
    const char *Name;
    std::string Program;    // in the test directory
    bool DosStart;          // started through its DOS path rather than the POSIX one
    std::vector<Entry> Files;
    std::string GradeName;
    std::string Grade;
};

const WindowsCase Cases[] = {
    {"StartedThroughItsDosPath", "ABC.EXE", true,
     {InTests("verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "1"})), InTests("ABC.be1", CrLf({"5 3 0"})),
      InTests("ABC.ki1", CrLf({"1 2 3"})), InWork("ABC.exe", ""), InWork("ABC.st1", TimeFile(18)),
      InWork("ABC.ki1", CrLf({"3 1 2"}))},
     "ABC.grd", Judged},
    // Everything as a DOS-style disk keeps it, the grade file as composed.
    {"EveryNameInUpperCase", "ABC.EXE", true,
     {InTests("VERSENY.DAT", CrLf({"1", "ABC", "1", "1", "1", "1"})), InTests("ABC.BE1", CrLf({"5 3 0"})),
      InTests("ABC.KI1", CrLf({"1 2 3"})), InWork("ABC.EXE", ""), InWork("ABC.ST1", TimeFile(18)),
      InWork("ABC.KI1", CrLf({"3 1 2"}))},
     "ABC.grd", Judged},
    // A lower-case test directory and program keep their case in the
    // composed names; the task name is upper-cased.
    {"LowerCaseProgramStartedThroughItsDosPath", "abc.exe", true,
     {InTests("verseny.dat", CrLf({"1", "abc", "1", "1", "1", "1"})), InTests("abc.be1", CrLf({"5 3 0"})),
      InTests("abc.ki1", CrLf({"1 2 3"})), InWork("abc.exe", ""), InWork("abc.st1", TimeFile(18)),
      InWork("abc.ki1", CrLf({"3 1 2"}))},
     "abc.grd", Judged},
};

void PrintTo(const WindowsCase &c, std::ostream *os) { *os << c.Name; }

class WindowsHost : public ::testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsHost, OutputExitStatusAndGradeFile) {
    SKIP_UNLESS_RUNS_HERE(WindowsPath);
    const WindowsCase &c = GetParam();
    Sandbox box(c.Program);
    PlaceAll(box, c.Files);
    const Listing before = ListingOf(box.WorkDir());

    CheckerRun run = box.Run(c.DosStart ? DosPath(box.ProgramPath()) : "");

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(ListingOf(box.WorkDir()), WithNewGrade(before, c.GradeName, c.Grade));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsHost, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<WindowsCase> &info) { return std::string(info.param.Name); });

// The program path is absolute here, Z:\...\tests\<nested>\, 68 bytes: the
// contest file's name just fits in 79 bytes, and with the extra backslash
// the test input's name loses its suffix, so ABCDEFG.be and ABCDEFG.ki are
// opened, not ABCDEFG.be1 and ABCDEFG.ki1 (which fail the answer).
TEST(WindowsHostNames, ExtraBackslashAfterTheTestDirectory) {
    SKIP_UNLESS_RUNS_HERE(WindowsPath);
    Sandbox box("ABCDEFG.EXE");
    const std::string prefix = DosPath(box.TestDir()) + "\\";
    ASSERT_LT(prefix.size(), 60u) << "the sandbox's path is too long for this test";
    const std::string nested = std::string(68 - prefix.size() - 1, 'd');
    ASSERT_EQ(DosPath(box.TestDir() + "/" + nested + "/").size(), 68u);
    std::filesystem::create_directory(box.TestDir() + "/" + nested);
    std::filesystem::copy_file(CheckerBinary(), box.TestDir() + "/" + nested + "/ABCDEFG.EXE");
    PlaceAll(box, {InTests(nested + "/verseny.dat", CrLf({"1", "ABCDEFG", "1", "1", "1", "1"})),
                   InTests(nested + "/ABCDEFG.be", CrLf({"5 3 0"})), InTests(nested + "/ABCDEFG.ki", CrLf({"1 2 3"})),
                   InTests(nested + "/ABCDEFG.be1", CrLf({"5 1 0"})), InTests(nested + "/ABCDEFG.ki1", CrLf({"4"})),
                   InWork("ABCDEFG.exe", ""), InWork("ABCDEFG.st1", TimeFile(18)), InWork("ABCDEFG.ki1", CrLf({"3 1 2"}))});

    CheckerRun run = box.Run(box.TestDir() + "/" + nested + "/ABCDEFG.EXE");

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(box.ReadWorkFile("ABCDEFG.grd"), CrLf({"  1", " 1.1 HELYES", "18 "}));
}

// A program named as a reserved device (NUL, CON, COM1: the system takes the
// name for the device, whatever the extension) has no directory the system
// gives it: the run stops at once with 1 and the contest file's message, and
// opens or writes nothing of the contestant's.
struct DeviceCase {
    const char *Name;
};

void PrintTo(const DeviceCase &c, std::ostream *os) { *os << c.Name; }

class WindowsDeviceName : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(WindowsDeviceName, StopsWith1AndTouchesNothing) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("names that Windows reserves for devices"));
    const std::string task = GetParam().Name;
    Sandbox box(task + ".EXE");
    PlaceAll(box, {InTests("verseny.dat", CrLf({"1", task, "1", "1", "1", "1"})), InTests(task + ".be1", CrLf({"5 3 0"})),
                   InTests(task + ".ki1", CrLf({"1 2 3"})), InWork(task + ".exe", ""),
                   InWork(task + ".st1", TimeFile(18)), InWork(task + ".ki1", CrLf({"3 1 2"}))});
    const Listing before = ListingOf(box.WorkDir());

    CheckerRun run = box.Run();

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.StdOut, "verseny.dat file does not exist\r\n");
    EXPECT_EQ(ListingOf(box.WorkDir()), before);
}

const DeviceCase DeviceCases[] = {{"NUL"}, {"CON"}, {"COM1"}};

INSTANTIATE_TEST_SUITE_P(WindowsHost, WindowsDeviceName, ::testing::ValuesIn(DeviceCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- The rename while another process holds the old grade file open ----------

// Starts hold_file.exe of the cross build on name in the contestant's
// directory; returns once it holds the file.
Child HoldOpen(const Sandbox &box, const std::string &name) {
    SpawnOptions options;
    options.Program = WindowsBuildFile("hold_file.exe");
    options.Directory = box.WorkDir();
    options.Arguments = {name};
    Child holder = Spawn(options);
    EXPECT_TRUE(ReadUntil(holder, "held\r\n", 20)) << "hold_file did not open " << name << ": " << holder.StdOut;
    return holder;
}

// True once a temporary file of the grade file's replacement is in the
// contestant's directory, within seconds.
bool TemporaryFileAppears(const Sandbox &box, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto &item : std::filesystem::directory_iterator(box.WorkDir()))
            if (item.path().filename().string().ends_with(".tmp")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

struct HoldCase {
    const char *Name;
    bool Released;  // the holder ends a moment after the grade file is written, within the retries
    int Status;
};

void PrintTo(const HoldCase &c, std::ostream *os) { *os << c.Name; }

class WindowsRenameWhileHeld : public ::testing::TestWithParam<HoldCase> {};

// The rename over a file that another process holds open is tried again for
// half a second: a hold that ends meanwhile costs nothing (0 and the new
// grade), one that lasts past the retries stops the run with 5 and leaves
// the old grade file and no temporary file.
TEST_P(WindowsRenameWhileHeld, EndsWithTheNewGradeOrWith5AndTheOld) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("a file held open without sharing deletion"));
    const HoldCase &c = GetParam();
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    Place(box, InWork("ABC.grd", CrLf({"an earlier run's grade file"})));
    const Listing before = ListingOf(box.WorkDir());
    Child holder = HoldOpen(box, "ABC.grd");
    Child checker = Spawn(CheckerIn(box));
    if (c.Released) {
        EXPECT_TRUE(TemporaryFileAppears(box, 20)) << "the checker never wrote its grade file";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(holder.Pid, SIGKILL);
    }
    ChildEnd end = WaitFor(checker, 20);
    kill(holder.Pid, SIGKILL);
    WaitFor(holder, 20);

    ASSERT_FALSE(end.TimedOut);
    EXPECT_FALSE(end.Run.Signalled);
    EXPECT_EQ(end.Run.ExitStatus, c.Status);
    if (c.Status == 0) {
        EXPECT_EQ(end.Run.StdOut, "");
        EXPECT_EQ(ListingOf(box.WorkDir()), WithNewGrade(before, "ABC.grd", AbcJudged()));
    } else {
        EXPECT_TRUE(StdOutIs(end.Run.StdOut, "", c.Status));
        EXPECT_EQ(ListingOf(box.WorkDir()), before);
    }
}

const HoldCase HoldCases[] = {
    {"HeldBriefly", true, 0},
    {"HeldPastTheRetries", false, 5},
};

INSTANTIATE_TEST_SUITE_P(WindowsHost, WindowsRenameWhileHeld, ::testing::ValuesIn(HoldCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Ctrl-C reaches a Windows program as a thread that the system starts in it
// (Wine: on SIGINT), some time after the key: lines the run writes meanwhile
// come before the interrupt. Here the first of three console lines waits on a
// full pipe when SIGINT is sent, and the pipe is then drained. Whatever the
// moment the handler runs, each line arrives once and whole, the line under
// way included, and the status matches the grade file: 255 and none, or,
// when the handler came only after the grade file took its name, 0 and the
// whole grade after all three lines.
TEST(WindowsHostInterrupt, LinesArriveWholeAndOnceAndTheStatusMatchesTheGrade) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("the interrupt delivered on a thread of its own"));
    const std::string line = "Gradkit error: Time file not found\r\n";
    Sandbox box;
    box.PutWorkFile("ABC.exe", "");
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "3", "1", "1 1 1"}));
    SpawnOptions options = CheckerIn(box);
    options.FillPipe = true;
    const Listing before = ListingOf(box.WorkDir());
    Child child = Spawn(options);
    ASSERT_GT(child.Filler, 0u);
    ASSERT_TRUE(WaitUntilAsleep(child, 20)) << "the checker never waited for its output";
    kill(child.Pid, SIGINT);
    ChildEnd end = WaitFor(child, 20);

    ASSERT_FALSE(end.TimedOut) << "the checker did not end";
    EXPECT_FALSE(end.Run.Signalled);
    ASSERT_GE(end.Run.StdOut.size(), child.Filler);
    EXPECT_EQ(end.Run.StdOut.substr(0, child.Filler), std::string(child.Filler, 'f'));
    std::string printed = end.Run.StdOut.substr(child.Filler);
    if (end.Run.ExitStatus == 255) {
        EXPECT_TRUE(printed == line || printed == line + line || printed == line + line + line)
            << ::testing::PrintToString(printed);
        EXPECT_EQ(ListingOf(box.WorkDir()), before);
    } else {
        EXPECT_EQ(end.Run.ExitStatus, 0);
        EXPECT_EQ(printed, line + line + line);
        EXPECT_EQ(box.ReadWorkFile("ABC.grd"),
                  CrLf({"  0  0  0", " 1.1 TEST ERROR: Time file not found", " 2.1 TEST ERROR: Time file not found",
                        " 3.1 TEST ERROR: Time file not found", "-1 -1 -1 "}));
    }
    std::cout << "[ status   ] " << end.Run.ExitStatus << " after " << printed.size() / line.size() << " lines\n";
}

// The probe sets 53-bit precision itself first, so that it shows the start-up
// setting 64 bits whatever the runtime began with; the first line says what
// that was (64 bits under Wine's MinGW runtime).
TEST(WindowsHostReals, StartUpGivesRealsTheirSixtyFourBitSignificand) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("a cross-built Windows probe"));
    Sandbox box;
    std::string probe = box.TestDir() + "/PROBE.EXE";
    std::filesystem::copy_file(WindowsBuildFile("precision_probe.exe"), probe);

    CheckerRun run = RunProgram(probe, probe, box.WorkDir());

    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_TRUE(std::regex_match(run.StdOut, std::regex("precision at start: (24|53|64) bits\r\n"
                                                        "53 bits: 1 \\+ 2\\^-63 is 1\r\n"
                                                        "after PlatformStart: 1 \\+ 2\\^-63 is not 1\r\n")))
        << run.StdOut;
    std::cout << "[ probe    ] " << run.StdOut.substr(0, run.StdOut.find('\r')) << "\n";
}

}  // namespace
