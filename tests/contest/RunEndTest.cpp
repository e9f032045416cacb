// How grade-contest settles its runs, under conditions of the test's making:
// grade-contest stopped past a checker's deadline, a checker that leaves its
// process group, interrupts of every kind (while a log write or the tables
// would block, twice, ignored from the start), a checker that cannot start
// or prints much, limits of open files, a CSV file that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "RunFixture.h"

using namespace contest_test;

namespace {

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The fake checker's lines that write a grade file of full marks.
const std::string WriteFullMarks = "printf '  1\\r\\n 1.1 HELYES\\r\\n18 \\r\\n' > FAKE.grd";
const std::string FullMarks = CrLf({"  1", " 1.1 HELYES", "18 "});
const std::string AbcRight = CrLf({"  1", " 1.1 HELYES", "18 "});

// Task ABC with the built checker: one test, the answer 1 2 3.
std::string AddAbc(const ContestDir &c) {
    return c.AddTask("ABC", "ABC.exe", CrLf({"1", "ABC", "1", "1", "1", "1"}),
                     {{"ABC.be1", CrLf({"5 3 0"})}, {"ABC.ki1", CrLf({"1 2 3"})}});
}
void SolveAbc(const ContestDir &c, const std::string &who) {
    c.PutWork(who, "ABC.exe", "");
    c.PutWork(who, "ABC.st1", TimeFile(18));
    c.PutWork(who, "ABC.ki1", CrLf({"3 1 2"}));
}

TEST(GradeContestRuns, StoppedPastTheDeadlineACheckerThatEndedCountsByItsOwnEnd) {
    ContestDir c;
    const std::string fake = c.AddFakeTask("FAKE", "sleep 0.5\n" + WriteFullMarks);
    c.PutWork("alice", "FAKE.grd", "the old grade file");
    Conditions setup;
    setup.Arguments = {"--task=" + fake, "--timeout=2", c.Contestant("alice")};
    // Stopped while the checker runs, continued after its deadline: the
    // checker ended with 0 at 0.5 s meanwhile.
    bool stopped = false, continued = false;
    setup.Each = [&](pid_t pid, double seconds, const Ran &) {
        if (!stopped && seconds > 0.2) stopped = kill(pid, SIGSTOP) == 0;
        if (!continued && seconds > 3.5) continued = kill(pid, SIGCONT) == 0;
    };
    Ran ran = RunWith(setup).Result;
    EXPECT_TRUE(continued);
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      +      1     0.99\n")) << ran.Out;
    EXPECT_EQ(c.ReadWork("alice", "FAKE.grd"), FullMarks);
    EXPECT_TRUE(Contains(ran.Err, ": 1 ended with 0\n")) << ran.Err;
}

// A checker that starts a process which leaves the checker's process group:
// at the time limit it is killed too, and grade-contest returns.
struct EscapeCase {
    const char *Name;
    std::string Script;
    std::vector<std::string> Escaper;  // the command line of the process that left
};
void PrintTo(const EscapeCase &c, std::ostream *out) { *out << c.Name; }

class LeavingTheGroup : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LeavingTheGroup, IsKilledAtTheTimeLimit) {
    ContestDir c;
    const std::string fake = c.AddFakeTask("FAKE", GetParam().Script);
    c.PutWork("alice", "FAKE.grd", "the old grade file");
    Conditions setup;
    setup.Arguments = {"--task=" + fake, "--timeout=1", c.Contestant("alice")};
    setup.Deadline = 20;
    Ran ran = RunWith(setup).Result;
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_LT(ran.Seconds, 10);
    EXPECT_TRUE(Contains(ran.Out, "\n     alice       not read: killed after 1 s\n")) << ran.Out;
    EXPECT_EQ(c.ReadWork("alice", "FAKE.grd"), "the old grade file");
    // Killed, not merely left behind.
    std::vector<pid_t> left = ProcessesRunning(GetParam().Escaper);
    for (pid_t pid : left) kill(pid, SIGKILL);
    EXPECT_TRUE(left.empty()) << left.size() << " still running";
}

const EscapeCase EscapeCases[] = {
    // The checker waits for a process in a session of its own.
    {"InASessionOfItsOwn", "setsid sleep 1234.1", {"sleep", "1234.1"}},
    // Its parent gone, the process is grade-contest's child now.
    {"OrphanedInASessionOfItsOwn", "(setsid sleep 1234.2 &)\nsleep 1234.2", {"sleep", "1234.2"}},
    // Started in the background, and then the checker waits for nothing.
    {"InTheBackground", "setsid sleep 1234.3 &\nexec sleep 1234.0", {"sleep", "1234.3"}},
};

INSTANTIATE_TEST_SUITE_P(GradeContestRuns, LeavingTheGroup, ::testing::ValuesIn(EscapeCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GradeContestRuns, ProcessesLeftByACheckerThatEndedAreKilled) {
    ContestDir c;
    const std::string fake =
        c.AddFakeTask("FAKE", "(setsid sleep 1234.4 &)\nsetsid sleep 1234.4 &\nsleep 0.3\n" + WriteFullMarks);
    fs::create_directories(c.Contestant("alice"));
    Ran ran = RunWith({{"--task=" + fake, c.Contestant("alice")}, {}, false, false, false, {}, 20, {}}).Result;
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(c.ReadWork("alice", "FAKE.grd"), FullMarks);
    std::vector<pid_t> left = ProcessesRunning({"sleep", "1234.4"});
    for (pid_t pid : left) kill(pid, SIGKILL);
    EXPECT_TRUE(left.empty()) << left.size() << " still running";
}

// Interrupts while checkers run (each contestant has a quick run that fails
// and logs, then a slow one): grade-contest ends soon with 130, uses little
// processor time meanwhile, and leaves no process of a checker.
struct InterruptCase {
    const char *Name;
    std::vector<int> Signals;  // sent once the slow checkers are ready, 0.3 s apart
    bool StallErr;
    std::string Slow;   // the slow checker's script, which sleeps for Sleep seconds
    std::string Sleep;  // a number of seconds of this case alone
    std::string Timeout;
    double MostSeconds;
};
void PrintTo(const InterruptCase &c, std::ostream *out) { *out << c.Name; }

class Interrupts : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupts, EndWith130Soon) {
    const InterruptCase &param = GetParam();
    ContestDir c;
    const std::string quick = c.AddFakeTask("QUICK", "echo a line of the console; exit 3");
    // Each slow checker leaves a marker once it is ready for the signals
    // (after its trap, where it sets one), just before it sleeps.
    const std::size_t lastLine = param.Slow.rfind('\n') + 1;
    const std::string marker = ": > '" + c.Root() + "/ready.'$$\n";
    const std::string slow =
        c.AddFakeTask("SLOW", param.Slow.substr(0, lastLine) + marker + param.Slow.substr(lastLine) + " " + param.Sleep);
    for (const char *who : {"c0", "c1", "c2"}) c.PutWork(who, "SLOW.grd", "old");
    Conditions setup;
    setup.Arguments = {"--task=" + quick, "--task=" + slow, "-j3", "--timeout=" + param.Timeout, "-C", c.Contestants()};
    setup.StallErr = param.StallErr;
    setup.Deadline = 30;
    // The first signal once every slow checker is ready (its marker is
    // there), each further one 0.3 s after the one before: a loaded machine
    // may take longer than any fixed moment to get there.
    std::size_t sent = 0;
    double lastSent = 0;
    setup.Each = [&](pid_t pid, double seconds, const Ran &) {
        std::size_t ready = 0;
        for (const auto &entry : fs::directory_iterator(c.Root()))
            if (entry.path().filename().string().rfind("ready.", 0) == 0) ++ready;
        if (sent == param.Signals.size() || ready < 3 || (sent > 0 && seconds < lastSent + 0.3)) return;
        kill(pid, param.Signals[sent++]);
        lastSent = seconds;
    };
    Timed timed = RunWith(setup);
    const Ran &ran = timed.Result;
    EXPECT_EQ(sent, param.Signals.size());
    EXPECT_EQ(ran.Status, 130) << ran.Err;
    EXPECT_LT(ran.Seconds, param.MostSeconds);
    EXPECT_LT(timed.CpuSeconds, 1.0);
    EXPECT_EQ(ran.Out, "");
    if (!param.StallErr) {
        EXPECT_TRUE(Contains(ran.Err, "grade-contest: interrupted after ")) << ran.Err;
    }
    for (const char *who : {"c0", "c1", "c2"}) EXPECT_EQ(c.ReadWork(who, "SLOW.grd"), "old") << who;
    std::vector<pid_t> left = ProcessesRunning({"sleep", param.Sleep});
    for (pid_t pid : left) kill(pid, SIGKILL);
    EXPECT_TRUE(left.empty()) << left.size() << " still running";
}

const InterruptCase InterruptCases[] = {
    // A log line blocks on a standard error nobody reads.
    {"SigtermWhileTheLogBlocks", {SIGTERM}, true, "exec sleep", "1235.1", "60", 5},
    {"SighupActsAsAnInterrupt", {SIGHUP}, false, "exec sleep", "1235.2", "60", 5},
    // The checkers ignore the interrupt: the second one kills them at once,
    // well before the grace of 5 s ends.
    {"SecondInterruptKillsAtOnce", {SIGINT, SIGINT}, false, "trap '' INT\nsleep", "1235.3", "60", 3.5},
    // They ignore it, and their time limit passes during the grace.
    {"NoBusyWaitWhenTheDeadlinePassesInTheGrace", {SIGINT}, false, "trap '' INT\nsleep", "1235.4", "1", 12},
};

INSTANTIATE_TEST_SUITE_P(GradeContestRuns, Interrupts, ::testing::ValuesIn(InterruptCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GradeContestRuns, TimeLimitsActWhileTheLogBlocks) {
    ContestDir c;
    const std::string quick = c.AddFakeTask("QUICK", "echo a line of the console; exit 3");
    const std::string hang = c.AddFakeTask("HANG", "exec sleep 1235.5");
    for (const char *who : {"c0", "c1", "c2"}) c.PutWork(who, "HANG.grd", "old");
    Conditions setup;
    setup.Arguments = {"--task=" + quick, "--task=" + hang, "-j2", "--timeout=1", "-C", c.Contestants()};
    setup.StallErr = true;
    setup.Deadline = 30;
    // The tables are out while the log still waits for a reader; then an
    // interrupt, once the results are complete, ends the wait, and the
    // status is the grading's.
    bool sent = false;
    double tablesAt = -1;
    setup.Each = [&](pid_t pid, double seconds, const Ran &sofar) {
        if (tablesAt < 0 && Contains(sofar.Out, "     c2          not read: killed after 1 s\n")) tablesAt = seconds;
        if (!sent && tablesAt >= 0 && seconds > tablesAt + 0.5) sent = kill(pid, SIGTERM) == 0;
    };
    Ran ran = RunWith(setup).Result;
    EXPECT_TRUE(sent) << ran.Out;
    EXPECT_EQ(ran.Status, 1);
    EXPECT_LT(ran.Seconds, 15);
    EXPECT_TRUE(Contains(ran.Out, "Task HANG: 3 contestants, 1 test, 3 grade files not read\n")) << ran.Out;
    for (const char *who : {"c0", "c1", "c2"}) EXPECT_EQ(c.ReadWork(who, "HANG.grd"), "old") << who;
}

TEST(GradeContestRuns, AnInterruptIgnoredFromTheStartStaysIgnored) {
    ContestDir c;
    const std::string fake = c.AddFakeTask("FAKE", "sleep 1\n" + WriteFullMarks);
    fs::create_directories(c.Contestant("alice"));
    Conditions setup;
    setup.Arguments = {"--task=" + fake, c.Contestant("alice")};
    setup.IgnoreInterrupt = true;
    bool sent = false;
    setup.Each = [&](pid_t pid, double seconds, const Ran &) {
        if (!sent && seconds > 0.3) sent = kill(pid, SIGINT) == 0;
    };
    Ran ran = RunWith(setup).Result;
    EXPECT_TRUE(sent);
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      +      1     0.99\n")) << ran.Out;
    EXPECT_EQ(c.ReadWork("alice", "FAKE.grd"), FullMarks);
}

TEST(GradeContestRuns, InterruptWhileTheTablesAreWrittenWritesNoCsv) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    const std::string results = c.Root() + "/results";
    fs::create_directory(results);
    Conditions setup;
    setup.Arguments = {"--task=" + abc, "--csv=" + results, c.Contestant("alice")};
    setup.StallOut = true;
    setup.Deadline = 20;
    // Once the summary is out, the tables are next, to a standard output
    // that takes nothing.
    bool sent = false;
    double summaryAt = -1;
    setup.Each = [&](pid_t pid, double seconds, const Ran &sofar) {
        if (summaryAt < 0 && Contains(sofar.Err, "grade-contest: 1 of 1 runs")) summaryAt = seconds;
        if (!sent && summaryAt >= 0 && seconds > summaryAt + 0.3) sent = kill(pid, SIGTERM) == 0;
    };
    Ran ran = RunWith(setup).Result;
    EXPECT_TRUE(sent);
    EXPECT_EQ(ran.Status, 130) << ran.Err;
    EXPECT_LT(ran.Seconds, 10);
    EXPECT_TRUE(fs::is_empty(results)) << fs::directory_iterator(results)->path();
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), AbcRight);
}

// Started with standard input and output closed, grade-contest must not take
// descriptor 1 for a pipe of its own and write the tables into it: the
// tables cannot be written, and the status says so.
TEST(GradeContestRuns, ClosedStandardOutputIsExitTwo) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    Conditions setup;
    setup.Arguments = {"--task=" + abc, c.Contestant("alice")};
    setup.Closed = {0, 1};
    Ran ran = RunWith(setup).Result;
    EXPECT_EQ(ran.Status, 2) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: standard output cannot be written\n")) << ran.Err;
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), AbcRight);
}

TEST(GradeContestRuns, CsvFileThatCannotBeWrittenIsExitTwo) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    const std::string results = c.Root() + "/results";
    fs::create_directories(results + "/ABC.csv");
    Ran ran = RunGradeContest({"--task=" + abc, "--csv=" + results, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 2) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: " + results + "/ABC.csv cannot be written: Is a directory\n")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      +      1     0.99\n")) << ran.Out;
    EXPECT_TRUE(fs::is_directory(results + "/ABC.csv"));
    std::set<std::string> left;
    for (const auto &entry : fs::directory_iterator(results)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"ABC.csv", "standings.csv"}));
}

TEST(GradeContestRuns, CheckerThatCannotStartGetsARow) {
    ContestDir c;
    // Its interpreter is missing: it passes for a program until it starts.
    const std::string fake = c.AddFakeTask("FAKE", WriteFullMarks);
    Put(fake + "/FAKE.exe", "#!/nonexistent/sh\n" + WriteFullMarks + "\n");
    c.PutWork("alice", "FAKE.grd", "the old grade file");
    Ran ran = RunGradeContest({"--task=" + fake, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n     alice       not read: checker not started: No such file or directory\n")) << ran.Out;
    EXPECT_TRUE(Contains(ran.Err, c.Contestant("alice") + " FAKE: checker not started: No such file or directory\n")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "1 failed (not started: 1)\n")) << ran.Err;
    EXPECT_EQ(c.ReadWork("alice", "FAKE.grd"), "the old grade file");
}

TEST(GradeContestRuns, LogNamesAnExitStatusOnce) {
    ContestDir c;
    const std::string fake = c.AddFakeTask("FAKE", "exit 9");
    fs::create_directories(c.Contestant("alice"));
    Ran ran = RunGradeContest({"--task=" + fake, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, c.Contestant("alice") + " FAKE: checker stopped: exit status 9\n")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n     alice       not read: checker stopped: exit status 9\n")) << ran.Out;
}

TEST(GradeContestRuns, ConsoleOverFourKibIsCutAndSaysSo) {
    ContestDir c;
    // 100 lines: 10 of 57 bytes, then 90 of 58; 4096 bytes end inside line 70.
    const std::string fake = c.AddFakeTask(
        "FAKE", "i=0\nwhile [ $i -lt 100 ]; do printf 'line%d-%050d\\n' $i 0; i=$((i+1)); done\n" + WriteFullMarks);
    fs::create_directories(c.Contestant("alice"));
    Ran ran = RunGradeContest({"--task=" + fake, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    const std::string prefix = c.Contestant("alice") + " FAKE: console: ";
    const std::string zeros(50, '0');
    EXPECT_TRUE(Contains(ran.Err, prefix + "line0-" + zeros + "\n")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, prefix + "line69-" + zeros + "\n")) << ran.Err;
    // Of line 70, its first 4096 - 570 - 60 * 58 = 46 bytes.
    EXPECT_TRUE(Contains(ran.Err, prefix + "line70-" + std::string(39, '0') + "\n")) << ran.Err;
    EXPECT_FALSE(Contains(ran.Err, "line71-")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, prefix + "(more, not kept)\n")) << ran.Err;
}

// Limits of open files: a checker gets enough descriptors, or nothing runs.
struct LimitCase {
    const char *Name;
    rlim_t Soft, Hard;
    std::string Jobs;
    int Status;
    std::string Err;  // a line expected on standard error, or empty
};
void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.Name; }

class FileLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileLimits, LeaveEveryCheckerEnough) {
    const LimitCase &param = GetParam();
    ContestDir c;
    const std::string abc = AddAbc(c);
    std::vector<std::string> who;
    for (int i = 0; i < 10; ++i) {
        who.push_back("c" + std::to_string(i));
        SolveAbc(c, who.back());
        c.PutWork(who.back(), "ABC.grd", "old");
    }
    Conditions setup;
    setup.Arguments = {"--task=" + abc, "-j" + param.Jobs, "-C", c.Contestants()};
    setup.FileLimit = rlimit{param.Soft, param.Hard};
    Ran ran = RunWith(setup).Result;
    EXPECT_EQ(ran.Status, param.Status) << ran.Err;
    if (!param.Err.empty()) {
        EXPECT_TRUE(Contains(ran.Err, param.Err + "\n")) << ran.Err;
    }
    const std::string expected = param.Status == 0 ? AbcRight : "old";
    for (const std::string &name : who) EXPECT_EQ(c.ReadWork(name, "ABC.grd"), expected) << name;
}

const LimitCase LimitCases[] = {
    {"SevenAtMostIsRefused", 7, 7, "1", 2,
     "grade-contest: the limit of open files (7) is below the 44 that a checker and grade-contest need: raise it "
     "(ulimit -n)"},
    {"SevenRaisedTowardsTheHardLimit", 7, 4096, "4", 0, ""},
    {"JobsBoundedByTheLimit", 80, 80, "8", 0,
     "grade-contest: 4 checkers at once, not 8: the limit of open files (80) leaves room for no more"},
};

INSTANTIATE_TEST_SUITE_P(GradeContestRuns, FileLimits, ::testing::ValuesIn(LimitCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
