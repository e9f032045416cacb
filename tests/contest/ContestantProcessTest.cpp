// grade-contest against what a contestant leaves in its directory or does
// while it is graded: links and hard links to the test material or to
// another contestant's files, a process that keeps planting a grade file, a
// directory swapped for a link to another's, a second grading at once, the
// old grade file's permission bits, a grade file the report refuses, and
// the contest file in another letter case.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "ContestFixture.h"

using namespace contest_test;

namespace {

const std::string AbcRight = CrLf({"  1", " 1.1 HELYES", "18 "});
const std::string AbcWrong = CrLf({"  0", " 1.1 HIBA: A megold\xE1s hib\xA0s", "18 "});
const std::string AbcNoOutput = CrLf({"  0", " 1.1 HIBA: Nincs output \xE1llom\xE1ny", "18 "});
const std::string AbcNoTimeFile = CrLf({"  0", " 1.1 TEST ERROR: Time file not found", "-1 "});
const std::string AbcContest = CrLf({"1", "ABC", "1", "1", "1", "1"});

std::string AddAbc(const ContestDir &c) {
    return c.AddTask("ABC", "ABC.exe", AbcContest, {{"ABC.be1", CrLf({"5 3 0"})}, {"ABC.ki1", CrLf({"1 2 3"})}});
}

void SolveAbc(const ContestDir &c, const std::string &who, bool right = true) {
    c.PutWork(who, "ABC.exe", "");
    c.PutWork(who, "ABC.st1", TimeFile(18));
    c.PutWork(who, "ABC.ki1", CrLf({right ? "3 1 2" : "1 2 4"}));
}

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Every entry of a directory with its bytes ("->" and the target for a
// link), to show that a directory did not change.
std::map<std::string, std::string> Snapshot(const std::string &directory) {
    std::map<std::string, std::string> entries;
    for (const auto &entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        entries[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string() : Read(entry.path().string());
    }
    return entries;
}

// A file of a contestant's directory made into a link of some kind, and
// the grade file the checker must write for it.
struct LinkCase {
    const char *Name;
    std::function<void(const ContestDir &, const std::string &abc)> Plant;
    std::string Grade;
};
void PrintTo(const LinkCase &c, std::ostream *out) { *out << c.Name; }

class Links : public ::testing::TestWithParam<LinkCase> {};

// alice's output or time file is a link; bob beside her has a right answer
// and a time file of his own.
TEST_P(Links, AreNeverFollowed) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice", false);
    SolveAbc(c, "bob");
    GetParam().Plant(c, abc);
    const auto material = Snapshot(abc);
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice"), c.Contestant("bob")});
    // A time file that is not there is a fault of the runs' material, and
    // counted so.
    EXPECT_EQ(ran.Status, GetParam().Grade == AbcNoTimeFile ? 1 : 0) << ran.Err;
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), GetParam().Grade);
    EXPECT_EQ(c.ReadWork("bob", "ABC.grd"), AbcRight);
    EXPECT_EQ(Snapshot(abc), material);
    EXPECT_EQ(c.PrivateLeftovers(), std::vector<std::string>{});
}

// Replaces alice's file name by a symbolic link to target.
void LinkTo(const ContestDir &c, const std::string &name, const std::string &target) {
    fs::remove(c.Contestant("alice") + "/" + name);
    fs::create_symlink(target, c.Contestant("alice") + "/" + name);
}

const LinkCase LinkCases[] = {
    {"OutputLinkedAbsolutelyToTheExpectedOutput",
     [](const ContestDir &c, const std::string &abc) { LinkTo(c, "ABC.ki1", abc + "/ABC.ki1"); }, AbcNoOutput},
    {"OutputLinkedRelativelyToTheExpectedOutput",
     [](const ContestDir &c, const std::string &) { LinkTo(c, "ABC.ki1", "../../tests/ABC/ABC.ki1"); }, AbcNoOutput},
    {"OutputHardLinkedToTheExpectedOutput",
     [](const ContestDir &c, const std::string &abc) {
         fs::remove(c.Contestant("alice") + "/ABC.ki1");
         fs::create_hard_link(abc + "/ABC.ki1", c.Contestant("alice") + "/ABC.ki1");
     },
     AbcNoOutput},
    {"OutputCaseVariantLinkedToTheExpectedOutput",
     [](const ContestDir &c, const std::string &abc) {
         fs::remove(c.Contestant("alice") + "/ABC.ki1");
         fs::create_symlink(abc + "/ABC.ki1", c.Contestant("alice") + "/abc.KI1");
     },
     AbcNoOutput},
    {"OutputLinkedToAnotherContestants",
     [](const ContestDir &c, const std::string &) { LinkTo(c, "ABC.ki1", c.Contestant("bob") + "/ABC.ki1"); },
     AbcNoOutput},
    {"TimeFileLinkedToAnotherContestants",
     [](const ContestDir &c, const std::string &) { LinkTo(c, "ABC.st1", "../bob/ABC.st1"); }, AbcNoTimeFile},
};

INSTANTIATE_TEST_SUITE_P(GradeContest, Links, ::testing::ValuesIn(LinkCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A process of the contestants' keeps renaming a full-marks grade file over
// each one's ABC.grd while they are graded: what is reported is what the
// checker wrote, a wrong answer for every one.
TEST(GradeContest, PlantedGradeFilesDuringTheGradingAreNotCredited) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    std::vector<std::string> who;
    std::vector<pid_t> planters;
    for (int i = 0; i < 4; ++i) {
        who.push_back("c" + std::to_string(10 + i));
        SolveAbc(c, who.back(), false);
        // One planter per directory, each planting as fast as it can.
        const std::string dir = c.Contestant(who.back());
        const pid_t planter = fork();
        if (planter == 0) {
            for (long n = 0;; ++n) {
                const std::string planted = dir + "/.planted" + std::to_string(n % 2);
                std::FILE *file = std::fopen(planted.c_str(), "wb");
                if (!file) continue;
                std::fwrite(AbcRight.data(), 1, AbcRight.size(), file);
                std::fclose(file);
                std::rename(planted.c_str(), (dir + "/ABC.grd").c_str());
            }
        }
        ASSERT_GT(planter, 0);
        planters.push_back(planter);
    }
    // Five gradings: each run is a chance for a planted file to be taken for
    // the checker's.
    std::vector<Ran> gradings;
    for (int round = 0; round < 5; ++round) gradings.push_back(RunGradeContest({"--task=" + abc, "-j4", "-C", c.Contestants()}));
    for (pid_t planter : planters) {
        kill(planter, SIGKILL);
        waitpid(planter, nullptr, 0);
    }
    for (const Ran &ran : gradings) {
        EXPECT_EQ(ran.Status, 0) << ran.Err;
        for (const std::string &name : who)
            EXPECT_TRUE(std::regex_search(ran.Out, std::regex("\n +[0-9]+ " + name + " +W +0 +0\\.99\n"))) << name << ran.Out;
    }
    EXPECT_EQ(c.PrivateLeftovers(), std::vector<std::string>{});
}

// alice's directory is renamed and a link to bob's (who is not graded)
// takes its name once grade-contest has started: before alice's run of ABC
// (while another task's checker runs), or while it runs. alice's run still
// reads and writes her own directory only, and bob's stays as it was.
struct SwapCase {
    const char *Name;
    bool DuringTheRun;
};
void PrintTo(const SwapCase &c, std::ostream *out) { *out << c.Name; }

class SwappedDirectory : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwappedDirectory, ReachesNoOtherContestant) {
    ContestDir c;
    const std::string mark = c.Root() + "/begun";
    std::vector<std::string> tasks;
    std::string abc = AddAbc(c);
    if (GetParam().DuringTheRun) {
        // ABC's checker waits a while after its start, then runs the real
        // one, in a copy of the test directory (the checker finds its
        // material beside the path it was started through).
        const std::string real = c.Root() + "/real/ABC";
        fs::create_directories(real);
        fs::copy(abc, real);
        Put(abc + "/ABC.exe", "#!/bin/sh\n: > '" + mark + "'\nsleep 1\nexec '" + real + "/ABC.exe'\n");
        fs::permissions(abc + "/ABC.exe", fs::perms::owner_all);
    } else {
        tasks.push_back("--task=" + c.AddFakeTask("SLOW", ": > '" + mark + "'\nsleep 1\n"
                                                          "printf '  1\\r\\n 1.1 HELYES\\r\\n18 \\r\\n' > SLOW.grd"));
    }
    tasks.push_back("--task=" + abc);
    SolveAbc(c, "alice");
    SolveAbc(c, "bob", false);
    c.PutWork("bob", "ABC.grd", "bob's own grade file");
    const auto bobBefore = Snapshot(c.Contestant("bob"));
    bool swapped = false;
    auto swapOnce = [&] {
        if (!swapped && fs::exists(mark)) {
            fs::rename(c.Contestant("alice"), c.Contestant("alice.moved"));
            fs::create_directory_symlink(c.Contestant("bob"), c.Contestant("alice"));
            swapped = true;
        }
        return false;
    };
    std::vector<std::string> arguments = tasks;
    arguments.insert(arguments.end(), {"-j1", c.Contestant("alice")});
    Ran ran = RunGradeContest(arguments, swapOnce, 60);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      +      1     0.99\n")) << ran.Out;
    EXPECT_EQ(Read(c.Contestant("alice.moved") + "/ABC.grd"), AbcRight);
    EXPECT_EQ(Snapshot(c.Contestant("bob")), bobBefore);
    EXPECT_EQ(c.PrivateLeftovers(), std::vector<std::string>{});
}

const SwapCase SwapCases[] = {{"BeforeItsRun", false}, {"DuringItsRun", true}};

INSTANTIATE_TEST_SUITE_P(GradeContest, SwappedDirectory, ::testing::ValuesIn(SwapCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A second grade-contest over a directory that the first one is grading
// refuses at once, naming it, and changes nothing; the first ends as if
// alone.
TEST(GradeContest, SecondGradingOfTheSameDirectoryRefuses) {
    ContestDir c;
    const std::string mark = c.Root() + "/begun";
    const std::string slow = c.AddFakeTask("SLOW", ": > '" + mark + "'\nsleep 2\n"
                                                   "printf '  1\\r\\n 1.1 HELYES\\r\\n18 \\r\\n' > SLOW.grd");
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    SolveAbc(c, "bob");
    c.PutWork("alice", "SLOW.grd", "old");
    Ran second;
    bool ran2 = false;
    auto secondGrading = [&] {
        if (!ran2 && fs::exists(mark)) {
            second = RunGradeContest({"--task=" + abc, c.Contestant("bob"), c.Contestant("alice")}, {}, 30);
            ran2 = true;
        }
        return false;
    };
    Ran first = RunGradeContest({"--task=" + slow, c.Contestant("alice")}, secondGrading, 60);
    ASSERT_TRUE(ran2);
    EXPECT_EQ(second.Status, 2) << second.Err;
    EXPECT_TRUE(Contains(second.Err, "grade-contest: the contestant directory " + c.Contestant("alice") +
                                         " is locked by another grading (a grade-contest over it still runs); "
                                         "nothing is run\n"))
        << second.Err;
    EXPECT_LT(second.Seconds, 1.5);
    EXPECT_EQ(second.Out, "");
    EXPECT_FALSE(fs::exists(c.Contestant("bob") + "/ABC.grd"));
    EXPECT_FALSE(fs::exists(c.Contestant("alice") + "/ABC.grd"));
    EXPECT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(c.ReadWork("alice", "SLOW.grd"), CrLf({"  1", " 1.1 HELYES", "18 "}));
    // Once the first has ended, the directory may be graded again.
    Ran again = RunGradeContest({"--task=" + abc, c.Contestant("alice")});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), AbcRight);
}

// grade-contest killed with SIGKILL while a checker runs: the contestant's
// directory holds what it held (the checker writes in the private copy,
// which stays behind, as the README says).
TEST(GradeContest, KilledWhileACheckerRunsLeavesTheDirectoryAsItWas) {
    ContestDir c;
    const std::string mark = c.Root() + "/begun";
    const std::string slow = c.AddFakeTask("SLOW", "echo $$ > '" + mark + ".tmp'; mv '" + mark + ".tmp' '" + mark +
                                                       "'\nsleep 1\nprintf '  1\\r\\n 1.1 HELYES\\r\\n18 \\r\\n' > SLOW.grd");
    c.PutWork("alice", "SLOW.grd", "the old grade file");
    c.PutWork("alice", "SLOW.ki1", "an output");
    const auto before = Snapshot(c.Contestant("alice"));
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(GRADE_CONTEST_BINARY, GRADE_CONTEST_BINARY, ("--task=" + slow).c_str(), c.Contestant("alice").c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 1000 && !fs::exists(mark); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(mark));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The checker, left alone, ends and writes its grade file in the copy.
    const pid_t checker = std::stoi(Read(mark));
    for (int i = 0; i < 300 && kill(checker, 0) == 0; ++i) usleep(10000);
    kill(-checker, SIGKILL);
    EXPECT_EQ(Snapshot(c.Contestant("alice")), before);
    EXPECT_EQ(c.PrivateLeftovers().size(), 1u);
}

// The old grade file's permission bits, as the checker treats them by hand:
// kept on the new file, or, when nobody may write it, the run stopped with
// run-time error 5 and the old file kept.
struct ModeCase {
    const char *Name;
    fs::perms Mode;
    bool Graded;
};
void PrintTo(const ModeCase &c, std::ostream *out) { *out << c.Name; }

class OldGradeMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(OldGradeMode, HoldsAsByHand) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    const std::string grade = c.Contestant("alice") + "/ABC.grd";
    Put(grade, "the old grade file");
    fs::permissions(grade, GetParam().Mode);
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, GetParam().Graded ? 0 : 1) << ran.Err;
    EXPECT_EQ(Read(grade), GetParam().Graded ? AbcRight : "the old grade file");
    EXPECT_EQ(fs::symlink_status(grade).permissions(), GetParam().Mode);
    if (!GetParam().Graded) {
        EXPECT_TRUE(std::regex_search(ran.Out, std::regex("\n +alice +not read: checker stopped: run-time error 5 at "
                                                          "C4FF:[0-9A-F]{4}\n")))
            << ran.Out;
    }
    EXPECT_TRUE(Leftovers(c.Contestant("alice")).empty());
}

const ModeCase ModeCases[] = {
    {"OwnerOnly", fs::perms::owner_read | fs::perms::owner_write, true},
    {"GroupReadable", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, true},
    {"ReadOnly", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},
};

INSTANTIATE_TEST_SUITE_P(GradeContest, OldGradeMode, ::testing::ValuesIn(ModeCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A run that ends with 0 but leaves a grade file the report refuses gets a
// row with the report's reason, and the contestant's directory is as it was.
TEST(GradeContest, GradeFileTheReportRefusesIsNotPutInPlace) {
    ContestDir c;
    const std::string fake = c.AddFakeTask("FAKE", "printf '  7\\r\\n 1.1 HELYES\\r\\n18 \\r\\n' > FAKE.grd");
    c.PutWork("alice", "FAKE.grd", "the old grade file");
    c.PutWork("alice", "FAKE.ki1", "an output");
    const auto before = Snapshot(c.Contestant("alice"));
    Ran ran = RunGradeContest({"--task=" + fake, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n     alice       not read: FAKE.grd ")) << ran.Out;
    EXPECT_TRUE(Contains(ran.Err, c.Contestant("alice") + " FAKE: grade file not read: FAKE.grd ")) << ran.Err;
    EXPECT_EQ(Snapshot(c.Contestant("alice")), before);
    EXPECT_EQ(c.PrivateLeftovers(), std::vector<std::string>{});
}

// A grade file accepted but not put in place (here a directory has taken
// its name in the contestant's directory during the run) gets a row that
// says so, and leaves no temporary file.
TEST(GradeContest, GradeFileThatCannotBePutInPlaceGetsARow) {
    ContestDir c;
    const std::string fake = c.AddFakeTask("FAKE", "mkdir -p '" + c.Contestant("alice") + "/FAKE.grd/inside'\n"
                                                   "printf '  1\\r\\n 1.1 HELYES\\r\\n18 \\r\\n' > FAKE.grd");
    c.PutWork("alice", "FAKE.ki1", "an output");
    Ran ran = RunGradeContest({"--task=" + fake, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n     alice       not read: grade file not put in place: Is a directory\n")) << ran.Out;
    EXPECT_TRUE(Contains(ran.Err, c.Contestant("alice") + " FAKE: grade file not put in place: Is a directory\n"))
        << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "1 failed (grade file not put in place: 1)")) << ran.Err;
    EXPECT_TRUE(fs::is_directory(c.Contestant("alice") + "/FAKE.grd/inside"));
    EXPECT_TRUE(Leftovers(c.Contestant("alice")).empty());
    EXPECT_EQ(c.PrivateLeftovers(), std::vector<std::string>{});
}

// The contest file is found as the checker finds it: the exact name first,
// else the lowest name in byte order that differs only in letter case. The
// other file has no section for the task (grade-contest would refuse it,
// the checker would stop on it).
struct ContestFileCase {
    const char *Name;
    std::vector<std::pair<std::string, std::string>> Files;
};
void PrintTo(const ContestFileCase &c, std::ostream *out) { *out << c.Name; }

class ContestFileName : public ::testing::TestWithParam<ContestFileCase> {};

TEST_P(ContestFileName, IsFoundAsTheCheckerFindsIt) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    fs::remove(abc + "/verseny.dat");
    for (const auto &[name, bytes] : GetParam().Files) Put(abc + "/" + name, bytes);
    SolveAbc(c, "alice");
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), AbcRight);
}

const std::string OtherContest = CrLf({"1", "XYZ", "1", "1", "1", "1"});

const ContestFileCase ContestFileCases[] = {
    {"UpperCase", {{"VERSENY.DAT", AbcContest}}},
    {"ExactNameFirst", {{"verseny.dat", AbcContest}, {"VERSENY.DAT", OtherContest}}},
    {"LowestVariantInByteOrder", {{"Verseny.dat", OtherContest}, {"VERSENY.DAT", AbcContest}}},
};

INSTANTIATE_TEST_SUITE_P(GradeContest, ContestFileName, ::testing::ValuesIn(ContestFileCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
