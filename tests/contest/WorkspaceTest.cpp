// A run's private copy made in-process: what each kind of entry of a
// contestant's directory becomes in the copy (never a readable file that
// leads elsewhere, never an opened FIFO), the permission bits kept, the
// letter-case variants, the grade file put into place in one step, and the
// held directories' identity check and lock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contest/Held.h"
#include "contest/Workspace.h"

namespace fs = std::filesystem;

namespace {

// A test directory holding ABC's test files, a contestant's directory, and
// the place of the private directory.
class WorkspaceTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body but still call TearDown. The three
    // directories lie under one root, so they share a filesystem, which the hard-link cases need:
    // a hard link cannot cross filesystems.
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/grade-contest-workspace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ + "/tests");
        fs::create_directories(root_ + "/alice");
        fs::create_directories(root_ + "/private");
        Put(root_ + "/tests/ABC.ki1", "1 2 3\r\n");
        Put(root_ + "/tests/ABC.be1", "5 3 0\r\n");
        task_.TestDir = root_ + "/tests";
        task_.Section.Name = "ABC";
        // Bounds which numbered outputs are copied: with 2 tests abc.KI2 is taken over, while
        // ABC.ki3 is left out.
        task_.Section.Tests = 2;
        task_.Section.Rows = 1;
        // Built from the section, so the section's name and counts must be set before this.
        task_.Info = report::MakeTaskInfo("ABC", task_.Section);
        // Must be set before a test creates its Workspace, which puts its private directory under
        // TMPDIR. The variable belongs to the whole process, hence the unsetenv in TearDown.
        setenv("TMPDIR", (root_ + "/private").c_str(), 1);
        alice_ = open((root_ + "/alice").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(alice_, 0);
    }
    void TearDown() override {
        close(alice_);
        unsetenv("TMPDIR");
        fs::remove_all(root_);
    }

    // The stream is a temporary, so the bytes are flushed and the file closed by the end of the
    // statement, and the next line may already read or copy it. Binary mode keeps "\r\n" as it is.
    static void Put(const std::string &path, const std::string &bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a comparison with expected text
    // fails for a missing file too.
    static std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string Alice(const std::string &name) const { return root_ + "/alice/" + name; }

    // Makes run 0's copy; its directory goes to copy_.
    void Copy(contest::Workspace &workspace) {
        // An ASSERT in this helper returns from the helper only: the calling test goes on, already
        // marked as failed, with copy_ possibly still empty.
        std::string error;
        ASSERT_TRUE(workspace.Create({task_}, 0, error)) << error;
        ASSERT_TRUE(workspace.Copy(0, alice_, task_, copy_, error)) << error;
    }

    std::string root_;
    std::string copy_;
    contest::TaskSetup task_;
    int alice_ = -1;
};

// What an entry of alice's directory becomes in the copy.
enum class Becomes { SameFile, EmptyFile, LinkToNowhere, EmptyDirectory, Fifo, Nothing };

struct EntryCase {
    const char *Name;
    std::string Entry;  // its name in alice's directory
    // Makes the entry at path. It also gets the directory of the test files, so that a case can
    // link to them.
    std::function<void(const std::string &path, const std::string &tests)> Make;
    Becomes Result;
};
// gtest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const EntryCase &c, std::ostream *out) { *out << c.Name; }

// WorkspaceTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CopiedEntry : public WorkspaceTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CopiedEntry, BecomesWhatTheCheckerTreatsAsByHand) {
    const EntryCase &entry = GetParam();
    entry.Make(Alice(entry.Entry), root_ + "/tests");
    contest::Workspace workspace;
    Copy(workspace);
    const std::string copied = copy_ + "/" + entry.Entry;
    struct stat info {};
    // lstat describes a link itself. With stat, a link that leads nowhere would look like a
    // missing entry.
    const bool exists = lstat(copied.c_str(), &info) == 0;
    switch (entry.Result) {
    case Becomes::SameFile:
        ASSERT_TRUE(exists && S_ISREG(info.st_mode));
        EXPECT_EQ(Read(copied), Read(Alice(entry.Entry)));
        break;
    case Becomes::EmptyFile:
        ASSERT_TRUE(exists && S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, 0);
        break;
    case Becomes::LinkToNowhere:
        ASSERT_TRUE(exists && S_ISLNK(info.st_mode));
        // exists follows the link, unlike the lstat above, so the two together show a link that is
        // there and a target that is not.
        EXPECT_FALSE(fs::exists(copied));  // it leads to nothing
        // A target without a slash is a bare name, looked up in the copy's own directory, so it
        // cannot lead to the test files or to any other directory.
        EXPECT_EQ(fs::read_symlink(copied).string().find('/'), std::string::npos);
        break;
    case Becomes::EmptyDirectory:
        ASSERT_TRUE(exists && S_ISDIR(info.st_mode));
        // The case makes a subdirectory "inside"; the copy must have the directory without what it
        // held.
        EXPECT_TRUE(fs::is_empty(copied));
        break;
    case Becomes::Fifo: ASSERT_TRUE(exists && S_ISFIFO(info.st_mode)); break;
    case Becomes::Nothing: EXPECT_FALSE(exists); break;
    }
    if (exists && entry.Result != Becomes::LinkToNowhere) {
        struct stat original {};
        ASSERT_EQ(lstat(Alice(entry.Entry).c_str(), &original), 0);
        // Only the regular files are held to the original's permission bits; FIFOs and directories
        // are checked by type alone.
        if (entry.Result == Becomes::SameFile || entry.Result == Becomes::EmptyFile) {
            EXPECT_EQ(info.st_mode & 0777, original.st_mode & 0777);
        }
        // Device and inode together identify a file. If both matched, the copy would be a hard
        // link, and a write to it would change the contestant's own file.
        EXPECT_FALSE(info.st_dev == original.st_dev && info.st_ino == original.st_ino);
    }
}

// A regular file of the given bytes and permission bits.
std::function<void(const std::string &, const std::string &)> File(const std::string &bytes, mode_t mode) {
    // Captured by value, because the returned function is kept in the table and called long after
    // File's arguments are gone.
    return [bytes, mode](const std::string &path, const std::string &) {
        std::ofstream(path, std::ios::binary) << bytes;
        // The bits are set after the writing: creation is subject to the umask, chmod is not, and
        // a file already 0444 could not be opened for writing by an ordinary user.
        chmod(path.c_str(), mode);
    };
}

// The time file's bytes are given with their length, 8, because a string made from the bare
// literal would end at the first zero byte. A hard link to a test file looks like a plain regular
// file by type, so those cases expect a FIFO in its place, not the SameFile an ordinary output
// gives.
const EntryCase EntryCases[] = {
    {"Output", "ABC.ki1", File("3 1 2\r\n", 0644), Becomes::SameFile},
    {"ReadOnlyTimeFile", "ABC.st2", File(std::string("\x12\0\0\0\0\0\0\0", 8), 0444), Becomes::SameFile},
    {"OwnerOnlyOldGradeFile", "ABC.grd", File("old", 0600), Becomes::SameFile},
    {"ReadOnlyOldGradeFile", "ABC.grd", File("old", 0444), Becomes::SameFile},
    {"ProgramFileWithoutItsBytes", "ABC.exe", File("a program of many bytes", 0755), Becomes::EmptyFile},
    {"CaseVariantOfAnOutput", "abc.KI2", File("2\r\n", 0644), Becomes::SameFile},
    {"CaseVariantOfTheGradeFile", "abc.grd", File("old", 0644), Becomes::Nothing},
    {"OtherFile", "notes.txt", File("notes", 0644), Becomes::Nothing},
    {"OutputOfATestBeyondTheTask", "ABC.ki3", File("3\r\n", 0644), Becomes::Nothing},
    {"AbsoluteLinkToTheExpectedOutput", "ABC.ki1",
     [](const std::string &path, const std::string &tests) { fs::create_symlink(tests + "/ABC.ki1", path); },
     Becomes::LinkToNowhere},
    {"RelativeLinkToTheExpectedOutput", "ABC.ki1",
     [](const std::string &path, const std::string &) { fs::create_symlink("../tests/ABC.ki1", path); },
     Becomes::LinkToNowhere},
    {"LinkAsTheOldGradeFile", "ABC.grd",
     [](const std::string &path, const std::string &) { fs::create_symlink("/etc/passwd", path); },
     Becomes::LinkToNowhere},
    {"HardLinkToTheExpectedOutput", "ABC.ki1",
     [](const std::string &path, const std::string &tests) { fs::create_hard_link(tests + "/ABC.ki1", path); },
     Becomes::Fifo},
    {"HardLinkToTheTestInput", "ABC.ki2",
     [](const std::string &path, const std::string &tests) { fs::create_hard_link(tests + "/ABC.be1", path); },
     Becomes::Fifo},
    {"Fifo", "ABC.st1", [](const std::string &path, const std::string &) { mkfifo(path.c_str(), 0666); },
     Becomes::Fifo},
    {"Directory", "ABC.ki1",
     [](const std::string &path, const std::string &) { fs::create_directories(path + "/inside"); },
     Becomes::EmptyDirectory},
};

// gtest requires these names to be unique and made of letters, digits and underscores, so a new
// case needs such a Name.
INSTANTIATE_TEST_SUITE_P(Workspace, CopiedEntry, ::testing::ValuesIn(EntryCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Needs a case-sensitive filesystem, where the three names are three files. The different contents
// show which file landed under which name.
TEST_F(WorkspaceTest, ExactNameAndEveryCaseVariantAreCopiedEachUnderItsOwnName) {
    Put(Alice("ABC.ki1"), "exact");
    Put(Alice("abc.ki1"), "lower");
    Put(Alice("ABC.KI1"), "upper");
    contest::Workspace workspace;
    Copy(workspace);
    EXPECT_EQ(Read(copy_ + "/ABC.ki1"), "exact");
    EXPECT_EQ(Read(copy_ + "/abc.ki1"), "lower");
    EXPECT_EQ(Read(copy_ + "/ABC.KI1"), "upper");
}

TEST_F(WorkspaceTest, GradeFileIsPutInPlaceInOneStepWithTheCheckersBits) {
    fs::create_symlink(root_ + "/tests/ABC.ki1", Alice("ABC.grd"));
    contest::Workspace workspace;
    Copy(workspace);
    // The checker's new grade file in the copy (it replaces the stand-in).
    fs::remove(copy_ + "/ABC.grd");
    Put(copy_ + "/ABC.grd", "  1\r\n 1.1 HELYES\r\n18 \r\n");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so finding it
    // after Install shows that the bits came from the copy.
    chmod((copy_ + "/ABC.grd").c_str(), 0640);
    std::string error;
    ASSERT_TRUE(workspace.Install(0, alice_, "ABC.grd", error)) << error;
    struct stat info {};
    ASSERT_EQ(lstat(Alice("ABC.grd").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Read(Alice("ABC.grd")), "  1\r\n 1.1 HELYES\r\n18 \r\n");
    // The link was replaced, not followed.
    EXPECT_EQ(Read(root_ + "/tests/ABC.ki1"), "1 2 3\r\n");
    // One entry means that ABC.grd stands alone, with no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/alice"), {}), 1);
}

TEST_F(WorkspaceTest, GradeFilesPutInPlaceOnTheWorkspacesThreadsComeBackEach) {
    std::string error;
    contest::Workspace workspace;
    ASSERT_TRUE(workspace.Create({task_}, 3, error)) << error;
    std::vector<std::string> copies(6);
    for (std::size_t run = 0; run < copies.size(); ++run) {
        ASSERT_TRUE(workspace.Copy(run, alice_, task_, copies[run], error)) << error;
        // Runs 0 to 4 leave a grade file of their own; run 5 none.
        if (run < 5) Put(copies[run] + "/T" + std::to_string(run) + ".grd", "grade " + std::to_string(run));
    }
    for (std::size_t run = 0; run < copies.size(); ++run)
        workspace.InstallLater(run, alice_, "T" + std::to_string(run) + ".grd");
    // Waits for the queued installs, so that the results and files checked below are complete.
    workspace.Drain();
    std::vector<contest::Installed> installed = workspace.TakeInstalled();
    // Threads may finish in any order; sorting by run lets the index stand for the run number.
    std::sort(installed.begin(), installed.end(), [](const auto &a, const auto &b) { return a.Run < b.Run; });
    ASSERT_EQ(installed.size(), 6u);
    for (std::size_t run = 0; run < 5; ++run) {
        EXPECT_EQ(installed[run].Run, run);
        EXPECT_EQ(installed[run].Error, "");
        EXPECT_EQ(Read(Alice("T" + std::to_string(run) + ".grd")), "grade " + std::to_string(run));
    }
    EXPECT_EQ(installed[5].Error, "No such file or directory");
    EXPECT_FALSE(fs::exists(Alice("T5.grd")));
    // The copies are gone after InstallLater without a Discard, run 5's failed one included.
    for (const std::string &copy : copies) EXPECT_FALSE(fs::exists(copy)) << copy;
    // Results are handed over once: a second call finds none.
    EXPECT_TRUE(workspace.TakeInstalled().empty());
}

TEST_F(WorkspaceTest, FailedInstallChangesNothing) {
    Put(Alice("ABC.grd"), "old");
    contest::Workspace workspace;
    Copy(workspace);
    fs::remove(copy_ + "/ABC.grd");
    fs::create_directory(copy_ + "/ABC.grd");  // no regular file to put in place
    std::string error;
    EXPECT_FALSE(workspace.Install(0, alice_, "ABC.grd", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(Alice("ABC.grd")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/alice"), {}), 1);
}

TEST_F(WorkspaceTest, DiscardAndTheEndRemoveEverything) {
    Put(Alice("ABC.ki1"), "out");
    fs::create_directory(Alice("ABC.ki2"));
    std::string root;
    {
        contest::Workspace workspace;
        Copy(workspace);
        root = workspace.Root();
        struct stat info {};
        ASSERT_EQ(stat(root.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(fs::path(root).parent_path(), fs::path(root_ + "/private"));
        // A file that Copy did not make, so Discard has to remove whatever the directory holds,
        // not just the copied entries.
        Put(copy_ + "/ABC.grd.123-0.tmp", "left by a killed checker");
        workspace.Discard(0);
        EXPECT_FALSE(fs::exists(copy_));
        std::string again, error;
        // Run 1 is deliberately not discarded, which leaves a copy for the workspace's destructor
        // to remove at the end of the scope.
        ASSERT_TRUE(workspace.Copy(1, alice_, task_, again, error)) << error;
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::is_empty(root_ + "/private"));
}

// A contestant directory resolved at start-up, as Layout resolves it.
contest::ContestantDir Resolved(const std::string &path) { return contest::ResolveContestant(path); }

TEST_F(WorkspaceTest, HeldDirectoryIsLockedAgainstASecondGrading) {
    const std::string alice = root_ + "/alice";
    // Resolved twice, as two separate gradings would do. Both holders live in this process, so the
    // lock must conflict within one process; an fcntl record lock owned by the process would let
    // the second through.
    std::vector<contest::ContestantDir> first{Resolved(alice)}, second{Resolved(alice)};
    contest::HeldDirectories held, other;
    EXPECT_EQ(held.Check(first), "");
    std::string problem;
    ASSERT_GE(held.Take(0, first[0], problem), 0) << problem;
    // While the first holds it, the second refuses at start-up and cannot
    // take it later.
    EXPECT_EQ(other.Check(second), "the contestant directory " + alice +
                                       " is locked by another grading (a grade-contest over it still runs); "
                                       "nothing is run");
    EXPECT_EQ(other.Take(0, second[0], problem), -1);
    EXPECT_EQ(problem, "the contestant directory " + alice +
                           " is locked by another grading (a grade-contest over it still runs)");
    held.Release(0);
    EXPECT_EQ(held.Fd(0), -1);
    EXPECT_GE(other.Take(0, second[0], problem), 0);
}

// alice replaced by a link to bob's directory, bob by a new directory:
// neither is the directory named, at start-up or when its runs begin.
TEST_F(WorkspaceTest, DirectoryReplacedSinceItWasNamedIsNotHeld) {
    fs::create_directories(root_ + "/bob");
    std::vector<contest::ContestantDir> atStart{Resolved(root_ + "/alice"), Resolved(root_ + "/bob")};
    // Check records a Problem in the entries it is given, so each of the two holders gets its own
    // vector.
    std::vector<contest::ContestantDir> later = atStart;
    contest::HeldDirectories checked, taken;
    EXPECT_EQ(taken.Check(later), "");
    fs::rename(root_ + "/alice", root_ + "/alice.moved");
    fs::create_directory_symlink(root_ + "/bob", root_ + "/alice");
    // The old directories live on under their ".moved" names, so their inode numbers cannot be
    // reused by the new bob, which would make it look like the directory first named.
    fs::rename(root_ + "/bob", root_ + "/bob.moved");
    fs::create_directories(root_ + "/bob");
    for (std::size_t i = 0; i < later.size(); ++i) {
        std::string problem;
        EXPECT_EQ(taken.Take(i, later[i], problem), -1);
        EXPECT_EQ(problem, "replaced since it was named");
    }
    // Check returns no complaint here but marks each contestant, whereas a locked directory makes
    // it refuse the whole grading.
    EXPECT_EQ(checked.Check(atStart), "");
    for (const contest::ContestantDir &contestant : atStart) EXPECT_EQ(contestant.Problem, "replaced since it was named");
}

}  // namespace
