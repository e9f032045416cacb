// The old grade file moved out of the checker's way and back: whatever
// stands under the name moves as itself (a link is not followed, a FIFO not
// opened), a directory stays, a planted aside name is passed over, and the
// restore brings back the very bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contest/SetAside.h"

namespace fs = std::filesystem;

namespace {

// Runs the set-aside calls on real files in a temporary directory that is made anew for every test
// and removed after it. A test puts an entry under a grade name, and SetAsideGradeFile records in
// a SetAside whether it is held and under which name. That same record then drives the restore or
// the drop, so it has to outlive the first call. The results are read back from the directory
// itself, by content, by file type or by the number of entries left.
class SetAsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array,
        // and dir_ can be taken from it only after the call.
        char pattern[] = "/tmp/grade-contest-aside-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    void Put(const std::string &name, const std::string &bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the next call looks at the file. An existing file is truncated first.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // A file that can't be opened reads as empty text, so comparing it with non-empty bytes still
    // fails the test.
    std::string Read(const std::string &name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The directory's entries but the ones named.
    std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    std::string dir_;
};

TEST_F(SetAsideTest, RegularFileComesBackByteForByte) {
    Put("ABC.grd", "  1\r\n 1.1 HELYES\r\n18 \r\n");
    contest::SetAside aside;
    std::string error;
    ASSERT_TRUE(contest::SetAsideGradeFile(dir_, "ABC.grd", aside, error)) << error;
    EXPECT_TRUE(aside.Held);
    EXPECT_FALSE(fs::exists(Path("ABC.grd")));
    // The aside name is the grade name, the process id and a counter from 0: process 4321 gives
    // ABC.grd.4321-0.aside.
    EXPECT_EQ(aside.AsideName, "ABC.grd." + std::to_string(getpid()) + "-0.aside");
    EXPECT_EQ(Read(aside.AsideName), "  1\r\n 1.1 HELYES\r\n18 \r\n");
    // A failed run's leftover under the name is replaced by the old file.
    Put("ABC.grd", "left by a failed run");
    ASSERT_TRUE(contest::RestoreSetAside(aside, error)) << error;
    EXPECT_EQ(Read("ABC.grd"), "  1\r\n 1.1 HELYES\r\n18 \r\n");
    // One entry left means that the aside name is gone too, not just copied back.
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SetAsideTest, DroppedAfterASuccessfulRun) {
    Put("ABC.grd", "old");
    contest::SetAside aside;
    std::string error;
    ASSERT_TRUE(contest::SetAsideGradeFile(dir_, "ABC.grd", aside, error)) << error;
    Put("ABC.grd", "new");
    contest::DropSetAside(aside);
    EXPECT_EQ(Read("ABC.grd"), "new");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SetAsideTest, LinkMovesAsItselfAndItsTargetIsLeftAlone) {
    Put("target", "someone else's grade");
    ASSERT_EQ(symlink("target", Path("ABC.grd").c_str()), 0);
    contest::SetAside aside;
    std::string error;
    ASSERT_TRUE(contest::SetAsideGradeFile(dir_, "ABC.grd", aside, error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path(aside.AsideName)));
    // symlink_status looks at the link itself. A plain exists follows it, and would also say false
    // for a link left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("ABC.grd"))));
    ASSERT_TRUE(contest::RestoreSetAside(aside, error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("ABC.grd")));
    EXPECT_EQ(fs::read_symlink(Path("ABC.grd")), "target");
    EXPECT_EQ(Read("target"), "someone else's grade");
}

TEST_F(SetAsideTest, DropperRemovesEverythingBeforeItEnds) {
    std::vector<contest::SetAside> asides(50);
    std::string error;
    for (std::size_t i = 0; i < asides.size(); ++i) {
        Put("T" + std::to_string(i) + ".grd", "old");
        ASSERT_TRUE(contest::SetAsideGradeFile(dir_, "T" + std::to_string(i) + ".grd", asides[i], error)) << error;
    }
    EXPECT_EQ(Entries(), 50u);
    {
        // The inner block ends the dropper's life before the entries are counted, so the count
        // holds even if removals are still pending when Drop returns.
        contest::SetAsideDropper dropper;
        for (const contest::SetAside &aside : asides) dropper.Drop(aside);
    }
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(SetAsideTest, FifoMovesWithoutBeingOpened) {
    ASSERT_EQ(mkfifo(Path("ABC.grd").c_str(), 0666), 0);
    contest::SetAside aside;
    std::string error;
    // Opening a FIFO for reading normally blocks until a writer comes, so code that opened it
    // would hang here.
    ASSERT_TRUE(contest::SetAsideGradeFile(dir_, "ABC.grd", aside, error)) << error;
    EXPECT_TRUE(fs::is_fifo(Path(aside.AsideName)));
    contest::DropSetAside(aside);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(SetAsideTest, DirectoryStaysWhereItIs) {
    fs::create_directory(Path("ABC.grd"));
    contest::SetAside aside;
    std::string error;
    ASSERT_TRUE(contest::SetAsideGradeFile(dir_, "ABC.grd", aside, error)) << error;
    // Success with Held false: the return value reports the absence of an error, not that
    // something was moved.
    EXPECT_FALSE(aside.Held);
    EXPECT_TRUE(fs::is_directory(Path("ABC.grd")));
}

TEST_F(SetAsideTest, NothingToSetAside) {
    contest::SetAside aside;
    std::string error;
    ASSERT_TRUE(contest::SetAsideGradeFile(dir_, "ABC.grd", aside, error)) << error;
    EXPECT_FALSE(aside.Held);
    // Restoring a record that holds nothing succeeds and creates no entry.
    EXPECT_TRUE(contest::RestoreSetAside(aside, error));
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(SetAsideTest, PlantedAsideNamesArePassedOver) {
    const std::string pid = std::to_string(getpid());
    Put("ABC.grd", "old");
    Put("ABC.grd." + pid + "-0.aside", "planted");
    // Counters 0 and 1 are now taken, one by a file and one by a link, so the next free name ends
    // in -2.
    ASSERT_EQ(symlink("/etc/passwd", Path("ABC.grd." + pid + "-1.aside").c_str()), 0);
    contest::SetAside aside;
    std::string error;
    ASSERT_TRUE(contest::SetAsideGradeFile(dir_, "ABC.grd", aside, error)) << error;
    EXPECT_EQ(aside.AsideName, "ABC.grd." + pid + "-2.aside");
    EXPECT_EQ(Read("ABC.grd." + pid + "-0.aside"), "planted");
    EXPECT_TRUE(fs::is_symlink(Path("ABC.grd." + pid + "-1.aside")));
    ASSERT_TRUE(contest::RestoreSetAside(aside, error)) << error;
    EXPECT_EQ(Read("ABC.grd"), "old");
}

}  // namespace
