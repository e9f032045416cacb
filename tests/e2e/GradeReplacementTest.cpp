// The grade file is replaced in one step: a reader sees the old file or the
// whole new one, a run that does not end with 0 leaves the old file byte for
// byte and no temporary file, and what was refused before is refused still.
// Every case runs the built checker on the real file system and compares the
// whole contestant's directory before and after.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string OldGrade = CrLf({"an earlier run's grade file", "  7  7  7"});

const std::string WrongSolution = "HIBA: A megold\xE1s hib\xA0s";
const std::string NoOutput = "HIBA: Nincs output \xE1llom\xE1ny";

// Three tests of two rows: test 1 correct, test 2 wrong, test 3 without output.
void PlaceThreeTests(const Sandbox &box) {
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "3", "2", "1 1 1", "1 1 1"}));
    for (const char *t : {"1", "2", "3"}) {
        box.PutTestFile(std::string("ABC.be") + t, CrLf({"5 3 0"}));
        box.PutTestFile(std::string("ABC.ki") + t, CrLf({"1 2 3"}));
        box.PutWorkFile(std::string("ABC.st") + t, TimeFile(18));
    }
    box.PutWorkFile("ABC.exe", "");
    box.PutWorkFile("ABC.ki1", CrLf({"3 1 2"}));
    box.PutWorkFile("ABC.ki2", CrLf({"1 2 4"}));
}

const std::string ThreeTestsGrade = CrLf({"  1  0  0", "  0  0  0", " 1.1 HELYES", " 1.2 ", " 2.1 " + WrongSolution,
                                          " 2.2 ", " 3.1 " + NoOutput, " 3.2 ", "18 18 18 "});
// The same with test 1's output wrong too.
const std::string ThreeTestsAllWrongGrade =
    CrLf({"  0  0  0", "  0  0  0", " 1.1 " + WrongSolution, " 1.2 ", " 2.1 " + WrongSolution, " 2.2 ",
          " 3.1 " + NoOutput, " 3.2 ", "18 18 18 "});

// listing with ABC.grd a regular file of these bytes and this mode.
Listing WithGrade(const Listing &listing, const std::string &bytes, mode_t mode) {
    return ::WithGrade(listing, "ABC.grd", bytes, mode);
}

mode_t ModeOf(const std::string &path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? static_cast<mode_t>(info.st_mode & 07777) : 0;
}

std::string GradePath(const Sandbox &box) { return box.WorkDir() + "/ABC.grd"; }

void PutOldGrade(const Sandbox &box, mode_t mode = 0644) {
    WriteBytes(GradePath(box), OldGrade);
    ASSERT_EQ(chmod(GradePath(box).c_str(), mode), 0);
}

ChildEnd RunToEnd(const SpawnOptions &options, double seconds = 20) {
    Child child = Spawn(options);
    ChildEnd end = WaitFor(child, seconds);
    EXPECT_FALSE(end.TimedOut) << "the checker did not end within " << seconds << " s";
    return end;
}

// ---- A grade file that does not fit -------------------------------------------

// The file-size limit cuts the grade file after each of its lengths in turn
// (0 to one byte short of the whole file): the run stops with 101, and the
// directory is as it was, the old grade file included, with no temporary
// file. With room for the whole file the run ends with 0.
class GradeSizeLimit : public ::testing::TestWithParam<long> {};

TEST_P(GradeSizeLimit, OldGradeSurvivesAndNothingIsLeftBehind) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a file-size limit (RLIMIT_FSIZE)"));
    Sandbox box;
    PlaceThreeTests(box);
    PutOldGrade(box);
    Listing before = ListingOf(box.WorkDir());
    SpawnOptions options = CheckerIn(box);
    options.FileSizeLimit = GetParam();
    ChildEnd end = RunToEnd(options);
    EXPECT_FALSE(end.Run.Signalled) << "the checker ended by signal " << end.Signal;
    if (GetParam() < static_cast<long>(ThreeTestsGrade.size())) {
        EXPECT_EQ(end.Run.ExitStatus, 101);
        EXPECT_TRUE(StdOutIs(end.Run.StdOut, "", 101));
        EXPECT_EQ(ListingOf(box.WorkDir()), before);
    } else {
        EXPECT_EQ(end.Run.ExitStatus, 0);
        EXPECT_EQ(ListingOf(box.WorkDir()), WithGrade(before, ThreeTestsGrade, 0644));
    }
}

INSTANTIATE_TEST_SUITE_P(GradeReplacement, GradeSizeLimit,
                         ::testing::Range(0L, static_cast<long>(ThreeTestsGrade.size()) + 1),
                         [](const auto &info) { return "Bytes" + std::to_string(info.param); });

// ---- A full disk ------------------------------------------------------------------

// The contestant's directory on a small file system of its own, mounted in a
// mount namespace of this test process only (the checker inherits it), so
// nothing of it is seen outside or outlives the process.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string &directory, const std::string &options) : directory_(directory) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        mounted_ = mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::string directory_;
    bool mounted_ = false;
};

// Writes to path until the file system is full.
void FillBlocks(const std::string &path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
}

// Creates empty files until no more can be created.
void FillInodes(const std::string &directory) {
    for (int i = 0; i < 1000; ++i) {
        int fd = open((directory + "/filler" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            ASSERT_EQ(errno, ENOSPC);
            return;
        }
        close(fd);
    }
    FAIL() << "the file system took 1000 more files";
}

struct FullDiskCase {
    const char *Name;
    bool NoInodes;  // no file can be created; otherwise no byte can be written
    int Status;
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.Name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// A disk without room for the new grade's bytes stops the run with 101; one
// without room for even an empty file stops it at the creation, with 5. The
// old grade file stays either way, and no temporary file is left.
TEST_P(FullDisk, StopsTheRunAndKeepsTheOldGrade) {
    // Wine's server, outside the test's mount namespace, creates the files.
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a file system mounted in a namespace of the test's own"));
    const FullDiskCase &c = GetParam();
    Sandbox box;
    SmallFileSystem small(box.WorkDir(), "size=256k,nr_inodes=64,mode=0755");
    if (!small.Mounted()) GTEST_SKIP() << "no private file system can be mounted here";
    PlaceThreeTests(box);
    PutOldGrade(box);
    if (c.NoInodes)
        FillInodes(box.WorkDir());
    else
        FillBlocks(box.WorkDir() + "/filler");
    const Listing before = ListingOf(box.WorkDir());
    ChildEnd end = RunToEnd(CheckerIn(box));
    EXPECT_EQ(end.Run.ExitStatus, c.Status);
    EXPECT_TRUE(StdOutIs(end.Run.StdOut, "", c.Status));
    EXPECT_EQ(ListingOf(box.WorkDir()), before);
}

const FullDiskCase FullDiskCases[] = {
    {"NoRoomForTheBytes", false, 101},
    {"NoRoomForAFile", true, 5},
};

INSTANTIATE_TEST_SUITE_P(GradeReplacement, FullDisk, ::testing::ValuesIn(FullDiskCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- A reader while the directory is graded again and again -------------------

// A results program polls ABC.grd while the checker grades the directory
// 300 times, the contestant's output switching between right and wrong, so
// that the grade file switches between two contents. Every read must be one
// of them whole (or the old file before the first run).
TEST(GradeReplacement, AConcurrentReaderSeesOnlyWholeGradeFiles) {
    Sandbox box;
    PlaceThreeTests(box);
    PutOldGrade(box);
    Listing expected = WithGrade(ListingOf(box.WorkDir()), ThreeTestsAllWrongGrade, 0644);
    expected["ABC.ki1"].Content = CrLf({"3 1 4"});  // the last run's output
    const std::string path = GradePath(box);
    std::atomic<bool> done{false};
    long reads = 0, whole[3] = {0, 0, 0}, partial = 0, missing = 0;
    std::string firstPartial;
    std::thread reader([&] {
        std::string bytes;
        char chunk[4096];
        while (!done.load()) {
            int fd = open(path.c_str(), O_RDONLY);
            if (fd < 0) {
                ++missing;
                continue;
            }
            bytes.clear();
            for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(got));
            close(fd);
            ++reads;
            if (bytes == OldGrade)
                ++whole[0];
            else if (bytes == ThreeTestsGrade)
                ++whole[1];
            else if (bytes == ThreeTestsAllWrongGrade)
                ++whole[2];
            else if (partial++ == 0)
                firstPartial = bytes;
        }
    });
    int failedRuns = 0;
    for (int run = 0; run < 300; ++run) {
        box.PutWorkFile("ABC.ki1", CrLf({run % 2 == 0 ? "3 1 2" : "3 1 4"}));
        ChildEnd end = RunToEnd(CheckerIn(box));
        if (end.Run.ExitStatus != 0) ++failedRuns;
    }
    done = true;
    reader.join();
    std::cout << "concurrent reader: " << reads << " reads, " << partial << " partial, " << missing
              << " without a file (old " << whole[0] << ", right " << whole[1] << ", wrong " << whole[2] << ")\n";
    EXPECT_EQ(failedRuns, 0);
    EXPECT_EQ(partial, 0) << "first partial read: " << ::testing::PrintToString(firstPartial);
    EXPECT_EQ(missing, 0);
    // Both grades must have been seen many times, or the reader shows little.
    EXPECT_GT(whole[1], 100);
    EXPECT_GT(whole[2], 100);
    EXPECT_EQ(ListingOf(box.WorkDir()), expected);
}

// ---- The user's interrupt while the grade file is written ----------------------

const char TestChars[] = "123456789abcdefghijk";

// Twenty tests of five rows, every one correct: a grade file of 106 lines.
void PlaceTwentyTests(const Sandbox &box) {
    std::vector<std::string> contest = {"1", "ABC", "1", "20", "5"};
    for (int row = 0; row < 5; ++row) contest.push_back("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    box.PutTestFile("verseny.dat", CrLf(contest));
    box.PutWorkFile("ABC.exe", "");
    for (int t = 0; t < 20; ++t) {
        std::string suffix(1, TestChars[t]);
        box.PutTestFile("ABC.be" + suffix, CrLf({"5 3 0"}));
        box.PutTestFile("ABC.ki" + suffix, CrLf({"1 2 3"}));
        box.PutWorkFile("ABC.st" + suffix, TimeFile(18));
        box.PutWorkFile("ABC.ki" + suffix, CrLf({"3 1 2"}));
    }
}

const std::string TwentyTestsGrade = CrLf({
    // The scores: row 1 of every test, then rows 2 to 5.
    "  1  1  1  1  1  1  1  1  1  1  1  1  1  1  1  1  1  1  1  1",
    "  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0",
    "  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0",
    "  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0",
    "  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0",
    // The messages, five rows of each test.
    " 1.1 HELYES", " 1.2 ", " 1.3 ", " 1.4 ", " 1.5 ",
    " 2.1 HELYES", " 2.2 ", " 2.3 ", " 2.4 ", " 2.5 ",
    " 3.1 HELYES", " 3.2 ", " 3.3 ", " 3.4 ", " 3.5 ",
    " 4.1 HELYES", " 4.2 ", " 4.3 ", " 4.4 ", " 4.5 ",
    " 5.1 HELYES", " 5.2 ", " 5.3 ", " 5.4 ", " 5.5 ",
    " 6.1 HELYES", " 6.2 ", " 6.3 ", " 6.4 ", " 6.5 ",
    " 7.1 HELYES", " 7.2 ", " 7.3 ", " 7.4 ", " 7.5 ",
    " 8.1 HELYES", " 8.2 ", " 8.3 ", " 8.4 ", " 8.5 ",
    " 9.1 HELYES", " 9.2 ", " 9.3 ", " 9.4 ", " 9.5 ",
    "10.1 HELYES", "10.2 ", "10.3 ", "10.4 ", "10.5 ",
    "11.1 HELYES", "11.2 ", "11.3 ", "11.4 ", "11.5 ",
    "12.1 HELYES", "12.2 ", "12.3 ", "12.4 ", "12.5 ",
    "13.1 HELYES", "13.2 ", "13.3 ", "13.4 ", "13.5 ",
    "14.1 HELYES", "14.2 ", "14.3 ", "14.4 ", "14.5 ",
    "15.1 HELYES", "15.2 ", "15.3 ", "15.4 ", "15.5 ",
    "16.1 HELYES", "16.2 ", "16.3 ", "16.4 ", "16.5 ",
    "17.1 HELYES", "17.2 ", "17.3 ", "17.4 ", "17.5 ",
    "18.1 HELYES", "18.2 ", "18.3 ", "18.4 ", "18.5 ",
    "19.1 HELYES", "19.2 ", "19.3 ", "19.4 ", "19.5 ",
    "20.1 HELYES", "20.2 ", "20.3 ", "20.4 ", "20.5 ",
    // The times.
    "18 18 18 18 18 18 18 18 18 18 18 18 18 18 18 18 18 18 18 18 ",
});

// SIGINT at delays spread over a whole run and a little beyond. Each run
// ends with 0 and the whole new grade file, or with 255 and the old one byte
// for byte (or, sent before the checker took the interrupt over, by the
// signal itself with the old file; the Windows program under Wine then ends
// with 0, printing nothing, with the old file), and never leaves a temporary
// file.
TEST(GradeReplacement, AnInterruptLeavesTheOldGradeOrTheWholeNewOne) {
    Sandbox box;
    PlaceTwentyTests(box);
    const std::string newGrade = TwentyTestsGrade;
    PutOldGrade(box);
    const Listing before = ListingOf(box.WorkDir());
    const Listing after = WithGrade(before, newGrade, 0644);

    // The length of an uninterrupted run, the shortest of five.
    auto shortest = Clock::duration::max();
    for (int i = 0; i < 5; ++i) {
        PutOldGrade(box);
        auto start = Clock::now();
        ChildEnd end = RunToEnd(CheckerIn(box));
        shortest = std::min(shortest, Clock::now() - start);
        ASSERT_EQ(end.Run.ExitStatus, 0);
        ASSERT_EQ(ListingOf(box.WorkDir()), after);
    }

    constexpr int Runs = 300;
    int ended[3] = {0, 0, 0};  // 0, 255, by the signal
    for (int i = 0; i < Runs; ++i) {
        PutOldGrade(box);
        auto delay = shortest * 3 / 2 * i / Runs;
        Child child = Spawn(CheckerIn(box));
        auto sendAt = Clock::now() + delay;
        while (Clock::now() < sendAt) {
        }
        kill(child.Pid, SIGINT);
        ChildEnd end = WaitFor(child, 20);
        ASSERT_FALSE(end.TimedOut) << "run " << i;
        Listing left = ListingOf(box.WorkDir());
        if (end.Run.Signalled) {
            EXPECT_EQ(end.Signal, SIGINT) << "run " << i;
            EXPECT_EQ(left, before) << "run " << i << " ended by the signal";
            ++ended[2];
        } else if (HostUnderTest() == Host::Windows && end.Run.ExitStatus == 0 && left == before) {
            // Wine's own handler, before the checker's is installed, ends the
            // process with 0: the run had not begun, and the old file stays.
            EXPECT_EQ(end.Run.StdOut, "") << "run " << i;
            ++ended[2];
        } else if (end.Run.ExitStatus == 255) {
            EXPECT_EQ(end.Run.StdOut, "") << "run " << i;
            EXPECT_EQ(left, before) << "run " << i << " ended with 255";
            ++ended[1];
        } else {
            EXPECT_EQ(end.Run.ExitStatus, 0) << "run " << i;
            EXPECT_EQ(end.Run.StdOut, "") << "run " << i;
            EXPECT_EQ(left, after) << "run " << i << " ended with " << end.Run.ExitStatus;
            ++ended[0];
        }
    }
    std::cout << "interrupts: " << ended[0] << " runs ended with 0, " << ended[1] << " with 255, " << ended[2]
              << " by the signal; an uninterrupted run takes "
              << std::chrono::duration_cast<std::chrono::microseconds>(shortest).count() << " us\n";
    // The delays reach from the start to past the end: both ends must occur.
    EXPECT_GT(ended[0], 0);
    EXPECT_GT(ended[1], 0);
}

// ---- A hard link and a crash -------------------------------------------------------

// The new grade file is a new file: another name of the old one (a hard link
// an organiser made to keep it) keeps the old grade.
TEST(GradeReplacement, AHardLinkToTheOldGradeKeepsTheOldGrade) {
    Sandbox box;
    PlaceThreeTests(box);
    PutOldGrade(box);
    const std::string kept = box.Root() + "/kept.grd";
    std::filesystem::create_hard_link(GradePath(box), kept);
    const Listing before = ListingOf(box.WorkDir());
    ChildEnd end = RunToEnd(CheckerIn(box));
    EXPECT_EQ(end.Run.ExitStatus, 0);
    EXPECT_EQ(ListingOf(box.WorkDir()), WithGrade(before, ThreeTestsGrade, 0644));
    EXPECT_EQ(ReadBytes(kept), OldGrade);
}

// SIGKILL, which no handler sees, at delays spread over a whole run and a
// little beyond: ABC.grd is the old file or the whole new one, and beside it
// there is at most one temporary file, of that run's process number.
TEST(GradeReplacement, AKillLeavesTheOldOrTheWholeNewGradeAndAtMostOneTemporaryFile) {
    Sandbox box;
    PlaceTwentyTests(box);
    PutOldGrade(box);
    const Listing before = ListingOf(box.WorkDir());
    const Listing after = WithGrade(before, TwentyTestsGrade, 0644);
    auto shortest = Clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        PutOldGrade(box);
        auto start = Clock::now();
        ChildEnd end = RunToEnd(CheckerIn(box));
        shortest = std::min(shortest, Clock::now() - start);
        ASSERT_EQ(end.Run.ExitStatus, 0);
    }
    // The Windows program's process number is Wine's own, not the child's.
    const std::regex anyRun(R"(ABC\.grd\.\d+-0\.tmp)");
    constexpr int Runs = 100;
    int left[3] = {0, 0, 0};  // the old grade, the new one, a temporary file beside either
    for (int i = 0; i < Runs; ++i) {
        PutOldGrade(box);
        Child child = Spawn(CheckerIn(box));
        const std::string thisRun = "ABC.grd." + std::to_string(child.Pid) + "-0.tmp";
        auto sendAt = Clock::now() + shortest * 3 / 2 * i / Runs;
        while (Clock::now() < sendAt) {
        }
        kill(child.Pid, SIGKILL);
        ChildEnd end = WaitFor(child, 20);
        ASSERT_FALSE(end.TimedOut) << "run " << i;
        Listing found = ListingOf(box.WorkDir());
        std::vector<std::string> temporary;
        for (const auto &[name, state] : found)
            if (!before.contains(name)) temporary.push_back(name);
        EXPECT_LE(temporary.size(), 1u) << "run " << i << ": " << ::testing::PrintToString(found);
        for (const std::string &name : temporary) {
            if (HostUnderTest() == Host::Posix)
                EXPECT_EQ(name, thisRun) << "run " << i;
            else
                EXPECT_TRUE(std::regex_match(name, anyRun)) << "run " << i << ": " << name;
            found.erase(name);
            std::filesystem::remove(box.WorkDir() + "/" + name);
            ++left[2];
        }
        if (found == before)
            ++left[0];
        else if (found == after)
            ++left[1];
        else
            ADD_FAILURE() << "run " << i << " left neither grade whole: " << ::testing::PrintToString(found);
    }
    std::cout << "kills: the old grade left " << left[0] << " times, the new one " << left[1] << " times, a temporary file "
              << left[2] << " times\n";
    // The delays reach from the start to past the end: both ends must occur.
    EXPECT_GT(left[0], 0);
    EXPECT_GT(left[1], 0);
}

// ---- Two checkers at once in one directory --------------------------------------

// Two test directories of task ABC that grade the same contestant's output
// differently; their checkers run in one contestant's directory at the same
// time, 100 rounds. Both end with 0, and the grade file is the whole grade of
// one of them, as if they had run one after the other.
TEST(GradeReplacement, TwoRunsAtOnceEndAsOneAfterTheOther) {
    Sandbox box;
    PlaceThreeTests(box);
    // The second test directory expects 3 1 4 in test 1, so test 1 is wrong
    // there; its answer has the same files otherwise.
    const std::string otherTests = box.Root() + "/tests2";
    std::filesystem::copy(box.TestDir(), otherTests, std::filesystem::copy_options::recursive);
    WriteBytes(otherTests + "/ABC.ki1", CrLf({"1 2 5"}));
    WriteBytes(otherTests + "/ABC.ki2", CrLf({"1 2 4"}));
    PutOldGrade(box);
    const Listing before = ListingOf(box.WorkDir());
    // Test 2 is right by the second directory's answer.
    const std::string otherGrade = CrLf({"  0  1  0", "  0  0  0", " 1.1 " + WrongSolution, " 1.2 ", " 2.1 HELYES",
                                         " 2.2 ", " 3.1 " + NoOutput, " 3.2 ", "18 18 18 "});
    int lastWins[2] = {0, 0};
    for (int round = 0; round < 100; ++round) {
        PutOldGrade(box);
        SpawnOptions first = CheckerIn(box), second = CheckerIn(box);
        second.Program = otherTests + "/ABC.exe";
        Child a = Spawn(first), b = Spawn(second);
        ChildEnd endA = WaitFor(a, 20), endB = WaitFor(b, 20);
        EXPECT_EQ(endA.Run.ExitStatus, 0) << "round " << round;
        EXPECT_EQ(endB.Run.ExitStatus, 0) << "round " << round;
        Listing left = ListingOf(box.WorkDir());
        if (left == WithGrade(before, ThreeTestsGrade, 0644))
            ++lastWins[0];
        else if (left == WithGrade(before, otherGrade, 0644))
            ++lastWins[1];
        else
            ADD_FAILURE() << "round " << round << ": the directory holds neither grade whole, or more files: "
                          << ::testing::PrintToString(left);
    }
    std::cout << "two at once: the first directory's grade was left " << lastWins[0] << " times, the second's "
              << lastWins[1] << " times\n";
    // The runs start together: each must have finished last now and then, or
    // they never overlapped and the rounds show nothing.
    EXPECT_GT(lastWins[0], 0);
    EXPECT_GT(lastWins[1], 0);
}

// ---- A file planted under the temporary name ------------------------------------

enum class Planted { HardLink, SymbolicLink };

struct PlantedCase {
    const char *Name;
    Planted What;
};

void PrintTo(const PlantedCase &c, std::ostream *os) { *os << c.Name; }

class PlantedTemporary : public ::testing::TestWithParam<PlantedCase> {};

// The temporary name can be foreseen: the grade file's name and the run's
// process number. A link planted under it to another contestant's grade file
// is passed over (the run takes the next counter), so that file keeps its
// bytes, the link stays as it was, and the grade file is the new one.
TEST_P(PlantedTemporary, IsPassedOverAndItsTargetKeepsItsBytes) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("the process number of the Windows program under Wine is Wine's own"));
    const PlantedCase &c = GetParam();
    Sandbox box;
    PlaceThreeTests(box);
    PutOldGrade(box);
    const std::string other = box.Root() + "/other";
    std::filesystem::create_directory(other);
    const std::string othersGrade = CrLf({"another contestant's grade file", "  1  1  1"});
    WriteBytes(other + "/ABC.grd", othersGrade);
    SpawnOptions options = CheckerIn(box);
    options.StopBeforeStart = true;
    Child child = Spawn(options);
    const std::string planted = box.WorkDir() + "/ABC.grd." + std::to_string(child.Pid) + "-0.tmp";
    if (c.What == Planted::HardLink)
        std::filesystem::create_hard_link(other + "/ABC.grd", planted);
    else
        std::filesystem::create_symlink(other + "/ABC.grd", planted);
    const Listing before = ListingOf(box.WorkDir());
    Resume(child);
    ChildEnd end = WaitFor(child, 20);
    ASSERT_FALSE(end.TimedOut);
    EXPECT_EQ(end.Run.ExitStatus, 0);
    EXPECT_EQ(end.Run.StdOut, "");
    EXPECT_EQ(ReadBytes(other + "/ABC.grd"), othersGrade);
    EXPECT_EQ(ListingOf(box.WorkDir()), WithGrade(before, ThreeTestsGrade, 0644));
}

const PlantedCase PlantedCases[] = {
    {"HardLinkToAnotherContestantsGrade", Planted::HardLink},
    {"SymbolicLinkToAnotherContestantsGrade", Planted::SymbolicLink},
};

INSTANTIATE_TEST_SUITE_P(GradeReplacement, PlantedTemporary, ::testing::ValuesIn(PlantedCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- Permission bits ------------------------------------------------------------

struct ModeCase {
    const char *Name;
    bool OldFile;
    mode_t OldMode;  // of the old grade file, when there is one
    mode_t Umask;
    mode_t Expected;
};

void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.Name; }

class GradeMode : public ::testing::TestWithParam<ModeCase> {};

// The new grade file keeps the old one's permission bits, whatever the umask
// would give a new file; without an old file it gets what creating gives.
TEST_P(GradeMode, KeepsTheOldBitsOrTakesTheUmask) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("POSIX permission bits and the umask"));
    const ModeCase &c = GetParam();
    Sandbox box;
    PlaceThreeTests(box);
    if (c.OldFile) PutOldGrade(box, c.OldMode);
    mode_t old = umask(c.Umask);
    CheckerRun run = box.Run();
    umask(old);
    EXPECT_EQ(run.ExitStatus, 0) << run.StdOut;
    EXPECT_EQ(ModeOf(GradePath(box)), c.Expected) << std::oct << ModeOf(GradePath(box));
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), ThreeTestsGrade);
}

const ModeCase ModeCases[] = {
    {"Old0600", true, 0600, 022, 0600},
    {"Old0640", true, 0640, 022, 0640},
    {"Old0666WiderThanTheUmask", true, 0666, 022, 0666},
    {"Old0604", true, 0604, 077, 0604},
    {"Old0200WriteOnly", true, 0200, 022, 0200},
    {"Old0020GroupWriteOnly", true, 0020, 022, 0020},
    {"NewUmask022", false, 0, 022, 0644},
    {"NewUmask077", false, 0, 077, 0600},
    {"NewUmask002", false, 0, 002, 0664},
};

INSTANTIATE_TEST_SUITE_P(GradeReplacement, GradeMode, ::testing::ValuesIn(ModeCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- What is refused ----------------------------------------------------------------

enum class Standing { ReadOnly, ReadOnlyForOwner, Directory, Fifo, LinkToFile, DanglingLink, LinkToDirectory };

struct RefusalCase {
    const char *Name;
    Standing What;
    RowHosts Hosts = {};
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.Name; }

class GradeRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Whatever stands under ABC.grd that may not be replaced stops the run with 5
// before anything is created, and stays as it was, as does a link's target.
TEST_P(GradeRefusal, StopsWith5AndTouchesNothing) {
    const RefusalCase &c = GetParam();
    SKIP_UNLESS_RUNS_HERE(c.Hosts);
    Sandbox box;
    PlaceThreeTests(box);
    const std::string path = GradePath(box);
    const std::string target = box.Root() + "/target";
    WriteBytes(target, OldGrade);
    const mode_t targetMode = ModeOf(target);
    switch (c.What) {
    case Standing::ReadOnly: PutOldGrade(box, 0444); break;
    case Standing::ReadOnlyForOwner: PutOldGrade(box, 0400); break;
    case Standing::Directory: std::filesystem::create_directory(path); break;
    case Standing::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); break;
    case Standing::LinkToFile: std::filesystem::create_symlink(target, path); break;
    case Standing::DanglingLink: std::filesystem::create_symlink(box.Root() + "/nothing", path); break;
    case Standing::LinkToDirectory: std::filesystem::create_symlink(box.Root(), path); break;
    }
    const Listing before = ListingOf(box.WorkDir());
    ChildEnd end = RunToEnd(CheckerIn(box), 10);
    EXPECT_EQ(end.Run.ExitStatus, 5);
    EXPECT_TRUE(StdOutIs(end.Run.StdOut, "", 5));
    EXPECT_EQ(ListingOf(box.WorkDir()), before);
    EXPECT_EQ(ReadBytes(target), OldGrade);
    EXPECT_EQ(ModeOf(target), targetMode);
    EXPECT_FALSE(FileExists(box.Root() + "/nothing"));
}

const RefusalCase RefusalCases[] = {
    {"ReadOnly", Standing::ReadOnly},
    {"ReadOnlyForOwner", Standing::ReadOnlyForOwner},
    {"Directory", Standing::Directory},
    {"Fifo", Standing::Fifo, PosixOnly("a FIFO")},
    {"LinkToFile", Standing::LinkToFile, PosixOnly("a symbolic link (Wine shows it as a plain file)")},
    {"DanglingLink", Standing::DanglingLink, PosixOnly("a symbolic link (Wine shows it as a plain file)")},
    {"LinkToDirectory", Standing::LinkToDirectory, PosixOnly("a symbolic link (Wine shows it as a plain file)")},
};

INSTANTIATE_TEST_SUITE_P(GradeReplacement, GradeRefusal, ::testing::ValuesIn(RefusalCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The temporary file needs a directory that may be written: where it may
// not, the run stops with 5 and the old grade file stays, even when the file
// itself may be written.
TEST(GradeReplacement, ADirectoryThatMayNotBeWrittenStopsWith5) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any directory";
    Sandbox box;
    PlaceThreeTests(box);
    PutOldGrade(box);
    const Listing before = ListingOf(box.WorkDir());
    ASSERT_EQ(chmod(box.WorkDir().c_str(), 0555), 0);
    ChildEnd end = RunToEnd(CheckerIn(box));
    chmod(box.WorkDir().c_str(), 0755);
    EXPECT_EQ(end.Run.ExitStatus, 5);
    EXPECT_TRUE(StdOutIs(end.Run.StdOut, "", 5));
    EXPECT_EQ(ListingOf(box.WorkDir()), before);
}

}  // namespace
