// The built grade-report of the host under test, started as an organiser
// starts it: on POSIX this build's program, and, as Windows.*, the Windows
// program of the cross build under Wine (tests/support/Launcher.h). What the
// two hosts do differently shows here: how a directory's name is cut and
// shown, the exact bytes of standard output and of the CSV file, names given
// on the command line with letters outside ASCII (on Windows outside the ANSI
// code page too) and shown on a console, a read that fails, the CSV's syncs,
// and Ctrl-C while the new CSV is under way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/Strace.h"

namespace fs = std::filesystem;

namespace {

const std::string Judged = CrLf({"  1", " 1.1 HELYES", "18 "});
const std::string CsvHeader = "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n";

// A contestant directory below the sandbox's work directory, with its
// folders, holding a grade file.
void PutContestant(const Sandbox &box, const std::string &directory, const std::string &grade = Judged) {
    fs::create_directories(fs::path(box.WorkDir()) / directory);
    box.PutWorkFile(directory + "/ABC.grd", grade);
}

// Every name in a directory: a temporary file left behind under any name shows.
std::set<std::string> NamesIn(const std::string &directory) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// The report run in the work directory with these arguments, its standard
// output on a pipe.
ChildEnd RunReport(const Sandbox &box, const std::vector<std::string> &arguments) {
    SpawnOptions options;
    options.Program = ReportProgram();
    options.Arguments = arguments;
    options.Directory = box.WorkDir();
    Child child = Spawn(options);
    return WaitFor(child, 60);
}

// A directory as the command line gives it, and the name the CSV shows.
struct NameCase {
    const char *Name;
    std::string Directory;  // made below the work directory, with its folders
    std::string Argument;
    std::string Shown;
    RowHosts Hosts;
};

// A case is shown by its name in the test's listing.
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.Name; }

const RowHosts BackslashSeparates = WindowsOnly("a backslash separates a path's parts on Windows only");

const NameCase NameCases[] = {
    {"SlashCutsTheName", "c/al", "c/al", "al", {}},
    {"BackslashCutsTheName", "c/al", "c\\al", "al", BackslashSeparates},
    {"TrailingBackslashIsLeftOut", "c/al", "c\\al\\", "al", BackslashSeparates},
    {"BackslashAndSlashMixed", "c/d/al", "c\\d/al", "al", BackslashSeparates},
    // On POSIX the backslash is a byte of the directory's name, shown
    // escaped as the README says.
    {"BackslashIsAByteOfTheName",
     "c\\al",
     "c\\al",
     "c\\x5Cal",
     PosixOnly("a backslash is an ordinary byte of a name on POSIX only")},
    // ő (U+0151) is not in code page 1252: the ANSI command line would name
    // wt-o, another directory.
    {"LetterOutsideTheAnsiCodePage", "c/wt-\xC5\x91", "c/wt-\xC5\x91", "wt-\xC5\x91", {}},
    // Ü is in code page 1252, and its byte there is not UTF-8.
    {"LetterOfTheAnsiCodePage", "c/\xC3\x9Cnal", "c/\xC3\x9Cnal", "\xC3\x9Cnal", {}},
    {"IdeographsAndBackslash", "c/\xE7\x8E\x8B", "c\\\xE7\x8E\x8B", "\xE7\x8E\x8B", BackslashSeparates},
};

class ReportProgramNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReportProgramNames, CsvOnStandardOutputShowsTheDirectorysLastPart) {
    const NameCase &c = GetParam();
    SKIP_UNLESS_RUNS_HERE(c.Hosts);
    Sandbox box;
    PutContestant(box, c.Directory);

    const ChildEnd end = RunReport(box, {"ABC", "--csv", "-", c.Argument});

    ASSERT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Run.ExitStatus, 0);
    EXPECT_EQ(end.Run.StdOut, CsvHeader + c.Shown + ",1,1,1,correct,HELYES,18,0.99,\r\n");
}

INSTANTIATE_TEST_SUITE_P(ReportProgram, ReportProgramNames, ::testing::ValuesIn(NameCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Two directories of the same last part, named with backslashes: each gets
// the end of its path that tells it apart, its parts joined by '/'.
TEST(ReportProgram, SameLastPartsTellApartByTheirFolders) {
    SKIP_UNLESS_RUNS_HERE(BackslashSeparates);
    Sandbox box;
    PutContestant(box, "c/room1/al");
    PutContestant(box, "c/room2/al", CrLf({"  0", " 1.1 HIBA: A megold\xE1s hib\xA0s", "18 "}));

    const ChildEnd end = RunReport(box, {"ABC", "--csv", "-", "c\\room2\\al", "c\\room1\\al"});

    ASSERT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Run.ExitStatus, 0);
    EXPECT_EQ(end.Run.StdOut, CsvHeader + "room1/al,1,1,1,correct,HELYES,18,0.99,\r\n" +
                                  "room2/al,1,1,0,wrong_answer,HIBA: A megold\xC3\xA1s hib\xC3\xA1s,18,0.99,\r\n");
}

// A read that fails is a failed read, not the end of the file (which would
// make the file look empty). Wine follows a Linux symbolic link as a plain
// file, and a read of /proc/self/mem at its start fails.
TEST(ReportProgram, AFailedReadIsReportedAsSuch) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("a symbolic link followed as a plain file, under Wine"));
    Sandbox box;
    fs::create_directories(box.WorkDir() + "/c/al");
    fs::create_symlink("/proc/self/mem", box.WorkDir() + "/c/al/ABC.grd");

    const ChildEnd end = RunReport(box, {"ABC", "--csv", "-", "c\\al"});

    ASSERT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Run.ExitStatus, 1);
    const std::string row = "al,,,,not_read,ABC.grd cannot be read: ";
    EXPECT_EQ(end.Run.StdOut.substr(0, CsvHeader.size() + row.size()), CsvHeader + row) << end.Run.StdOut;
}

// The report run in the work directory with a terminal as its standard
// input, output and error (under Wine a Windows console, which Wine shows on
// that terminal); what the terminal got, once the report ended, within 60 s.
std::string RunReportOnATerminal(const Sandbox &box, const std::vector<std::string> &arguments) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no terminal");
    const std::string terminal = ptsname(master);
    Launch launch(ReportProgram(), ReportProgram(), arguments);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int slave = open(terminal.c_str(), O_RDWR);
        if (slave < 0 || dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) _exit(120);
        if (chdir(box.WorkDir().c_str()) != 0) _exit(121);
        execve(launch.Program(), launch.Argv(), launch.Envp());
        _exit(122);
    }
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        pollfd ready = {master, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(&ready, 1, 50) <= 0) continue;
        char block[4096];
        const ssize_t got = read(master, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EIO once the last of the report's processes let the terminal go
        shown.append(block, static_cast<std::size_t>(got));
    }
    waitpid(pid, nullptr, 0);
    close(master);
    return shown;
}

// A console shows bytes in its own code page (437 here), so the report gives
// it the UTF-8 as wide text: a name outside ASCII shows as its letters.
TEST(ReportProgram, ConsoleShowsNamesAsTheirLetters) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("a Windows console, which Wine makes of a terminal"));
    Sandbox box;
    PutContestant(box, "c/wt-\xC5\x91");

    const std::string shown = RunReportOnATerminal(box, {"ABC", "--csv", "-", "c\\wt-\xC5\x91"});

    EXPECT_NE(shown.find("wt-\xC5\x91,1,1,1,correct,HELYES,18,0.99"), std::string::npos)
        << ::testing::PrintToString(shown);
}

// The table's lines end in LF on both hosts: nothing translates them.
TEST(ReportProgram, TableOnStandardOutputIsByteForByte) {
    Sandbox box;
    PutContestant(box, "c/al");

    const ChildEnd end = RunReport(box, {"ABC", "c/al"});

    ASSERT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Run.ExitStatus, 0);
    EXPECT_EQ(end.Run.StdOut,
              "Task ABC: 1 contestant, 1 test\n"
              "\n"
              "rank contestant 1  total  seconds\n"
              "   1 al         +      1     0.99\n"
              "\n"
              "Verdicts:\n"
              "  +  correct\n"
              "  W  wrong answer\n"
              "  F  format error in the output\n"
              "  M  too many numbers\n"
              "  L  more output than expected\n"
              "  U  less output than expected\n"
              "  P  a number outside the tolerance\n"
              "  R  the row's line is missing\n"
              "  T  time limit exceeded\n"
              "  O  no output file\n"
              "  X  no program file\n"
              "  S  test error: time file not found\n"
              "  I  test error: test input not found\n"
              "  E  test error: expected output not found\n"
              "  -  no message (not judged)\n"
              "  ?  another message (listed below the table)\n");
}

// The CSV file, at a name with a letter outside the ANSI code page, replaces
// the old one with exactly the CSV's bytes, and nothing else stays beside it.
TEST(ReportProgram, CsvFileIsByteForByte) {
    Sandbox box;
    PutContestant(box, "c/al");
    PutContestant(box, "c/wt-\xC5\x91", CrLf({"  1  0", " 1.1 HELYES", " 2.1 HIBA: Id\xF5limit t\xFAll\xE9p\xE9s",
                                              "18 999 "}));
    fs::create_directories(box.WorkDir() + "/out");
    const std::string csv = "out/eredm\xC3\xA9ny-\xC5\x91.csv";
    box.PutWorkFile(csv, "old\r\n");

    const ChildEnd end = RunReport(box, {"ABC", "--csv", csv, "c/al", "c/wt-\xC5\x91"});

    ASSERT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Run.ExitStatus, 0);
    EXPECT_EQ(end.Run.StdOut.substr(0, 32), "Task ABC: 2 contestants, 2 tests");
    EXPECT_EQ(box.ReadWorkFile(csv),
              CsvHeader + "al,1,1,1,correct,HELYES,18,0.99,\r\n" + "wt-\xC5\x91,1,1,1,correct,HELYES,18,0.99,\r\n" +
                  "wt-\xC5\x91,2,1,0,time_limit,HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s,999,,\r\n");
    EXPECT_EQ(NamesIn(box.WorkDir() + "/out"), std::set<std::string>{"eredm\xC3\xA9ny-\xC5\x91.csv"});
}

// The CSV is durable once the report ends: its temporary file is synced,
// renamed, and then its directory synced (under Wine FlushFileBuffers of
// each is an fsync that strace shows).
TEST(ReportProgram, CsvAndThenItsDirectoryAreSynced) {
    ASSERT_FALSE(StraceProgram.empty()) << StraceNeeded;
    Sandbox box;
    PutContestant(box, "c/al");
    fs::create_directories(box.WorkDir() + "/out");
    const std::string log = box.Root() + "/syncs.log";

    ASSERT_EQ(RunProgramUnderStrace(ReportProgram(), {"ABC", "--csv", "out/results.csv", "c/al"}, box.WorkDir(),
                                    SyncTrace, log, 60),
              0);

    EXPECT_EQ(box.ReadWorkFile("out/results.csv"), CsvHeader + "al,1,1,1,correct,HELYES,18,0.99,\r\n");
    const std::vector<std::string> files = SyncedFiles(log);
    const std::string temporary = box.WorkDir() + "/out/results.csv.";
    const auto file =
        std::find_if(files.begin(), files.end(), [&](const std::string &f) { return f.starts_with(temporary); });
    ASSERT_NE(file, files.end()) << "no sync of the temporary file";
    EXPECT_TRUE(file->ends_with("-0.tmp")) << *file;
    EXPECT_NE(std::find(file + 1, files.end(), box.WorkDir() + "/out"), files.end()) << "no sync of the directory after it";
}

// Ctrl-C while the table waits on a full pipe, with the new CSV's temporary
// file under way: the old CSV stays, the temporary file goes, and the report
// ends as the interrupt ends a program (POSIX: by SIGINT; Windows: with the
// status of a Ctrl-C, 0xC000013A, of which Wine hands on the low byte).
TEST(ReportProgram, InterruptLeavesNoTemporaryCsv) {
    Sandbox box;
    std::vector<std::string> arguments = {"ABC", "--csv", "out/results.csv"};
    for (int i = 0; i < 3000; ++i) {
        PutContestant(box, "c/" + std::to_string(i));
        arguments.push_back("c/" + std::to_string(i));
    }
    fs::create_directories(box.WorkDir() + "/out");
    box.PutWorkFile("out/results.csv", CsvHeader);
    SpawnOptions options;
    options.Program = ReportProgram();
    options.Arguments = arguments;
    options.Directory = box.WorkDir();
    options.FillPipe = true;
    Child child = Spawn(options);
    ASSERT_TRUE(WaitUntilAsleep(child, 60)) << "the report never waited for its output";
    std::set<std::string> underWay = NamesIn(box.WorkDir() + "/out");
    EXPECT_EQ(underWay.size(), 2u) << "no temporary file beside the CSV";

    kill(child.Pid, SIGINT);
    const ChildEnd end = WaitFor(child, 30);

    ASSERT_FALSE(end.TimedOut) << "the report did not end";
    if (HostUnderTest() == Host::Posix) {
        EXPECT_TRUE(end.Run.Signalled && end.Signal == SIGINT);
    } else {
        EXPECT_FALSE(end.Run.Signalled);
        EXPECT_EQ(end.Run.ExitStatus, 0x3A);
    }
    EXPECT_EQ(box.ReadWorkFile("out/results.csv"), CsvHeader);
    EXPECT_EQ(NamesIn(box.WorkDir() + "/out"), std::set<std::string>{"results.csv"});
}

}  // namespace
