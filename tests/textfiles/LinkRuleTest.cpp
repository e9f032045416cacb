// Opening with links refused, as a contestant's files are: a name that is a
// symbolic link fails with 2 whatever it points to, no other letter case is
// looked for then, and links in the directory part are still followed. And
// telling open files apart: the identity of two names of one file is one.
#include "TextTestSupport.h"
#include "support/RowName.h"

#include <sys/stat.h>
#include <unistd.h>

namespace textfiles_test {
namespace {

// Opens name with links refused, through OpenRead and through OpenRecords:
// the first line read, or "!n" for the failure n. Both ways must agree.
std::string RefusingLinks(const std::string &name) {
    TakeIoError();
    auto file = NewTextFile();
    OpenRead(*file, Text(name), RefuseLinks);
    uint16_t readFailure = TakeIoError();
    std::string line = "!" + std::to_string(readFailure);
    if (readFailure == 0) {
        line = Bytes(ReadLine(*file, 255));
        CloseFile(*file);
    }
    RecordFile records{};
    OpenRecords(records, Text(name), 4, RefuseLinks);
    uint16_t recordsFailure = TakeIoError();
    if (recordsFailure == 0) CloseFile(records);
    EXPECT_EQ(recordsFailure, readFailure) << "OpenRecords and OpenRead differ on " << name;
    EXPECT_EQ(TakeIoError(), 0);
    return line;
}

// What the cases open: in the directory, a file, links of every kind, and
// a directory reached through a link.
void PlaceLinks(const TempDir &dir) {
    WriteBytes(dir.File("target"), "target");
    WriteBytes(dir.File("ABC.KI1"), "other case");
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    WriteBytes(dir.File("sub/inside"), "inside");
    ASSERT_EQ(symlink("target", dir.File("relative").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("target").c_str(), dir.File("absolute").c_str()), 0);
    ASSERT_EQ(symlink("nothing", dir.File("dangling").c_str()), 0);
    ASSERT_EQ(symlink("sub", dir.File("dir-link").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", dir.File("device-link").c_str()), 0);
    ASSERT_EQ(symlink("relative", dir.File("chain").c_str()), 0);
    ASSERT_EQ(symlink("target", dir.File("ABC.ki1").c_str()), 0);
    ASSERT_EQ(symlink("target", dir.File("found.LNK").c_str()), 0);
    ASSERT_EQ(link(dir.File("target").c_str(), dir.File("hard").c_str()), 0);
}

struct LinkRuleCase {
    const char *Name;
    std::string Path;  // in the directory of PlaceLinks
    std::string Line;  // with links refused: the first line, or "!n"
};

void PrintTo(const LinkRuleCase &c, std::ostream *os) { *os << c.Name; }

class OpenRefusingLinks : public ::testing::TestWithParam<LinkRuleCase> {
protected:
    void SetUp() override { TakeIoError(); }
    TempDir dir_;
};

TEST_P(OpenRefusingLinks, OpensOnlyAFileUnderItsOwnName) {
    PlaceLinks(dir_);
    EXPECT_EQ(RefusingLinks(dir_.File(GetParam().Path)), GetParam().Line);
    EXPECT_EQ(ReadBytes(dir_.File("target")), "target");
}

const LinkRuleCase LinkRuleCases[] = {
    {"a regular file", "target", "target"},
    {"a hard link is a regular file", "hard", "target"},
    {"a relative link", "relative", "!2"},
    {"an absolute link", "absolute", "!2"},
    {"a dangling link", "dangling", "!2"},
    {"a link to a directory", "dir-link", "!2"},
    {"a link to a device", "device-link", "!2"},
    {"a link to a link", "chain", "!2"},
    {"a link under the exact name, no other case looked for", "ABC.ki1", "!2"},
    {"a link found ignoring case", "FOUND.lnk", "!2"},
    {"a link in the directory part is followed", "dir-link/inside", "inside"},
    {"a missing name still finds a file in another case", "abc.KI1", "other case"},
};

INSTANTIATE_TEST_SUITE_P(LinkRule, OpenRefusingLinks, ::testing::ValuesIn(LinkRuleCases), ByRowName());

// The same names with links followed, as the organiser's files are opened.
TEST(OpenFollowingLinks, ReachesWhatALinkPointsTo) {
    TempDir dir;
    PlaceLinks(dir);
    auto file = NewTextFile();
    for (const char *name : {"relative", "absolute", "chain", "ABC.ki1", "FOUND.lnk", "hard"}) {
        TakeIoError();
        OpenRead(*file, Text(dir.File(name)));
        ASSERT_EQ(TakeIoError(), 0) << name;
        EXPECT_EQ(Bytes(ReadLine(*file, 255)), "target") << name;
        CloseFile(*file);
    }
    OpenRead(*file, Text(dir.File("dangling")));
    EXPECT_EQ(TakeIoError(), 2);
    OpenRead(*file, Text(dir.File("dir-link")));
    EXPECT_EQ(TakeIoError(), 5);
}

// The identity of open files: equal for two names of one file (a hard link,
// a symbolic link followed), different for two files, unknown for a file
// that is not open, which may then be any file.
TEST(FileIdentityOf, TellsFilesApartWhateverTheirNames) {
    TempDir dir;
    PlaceLinks(dir);
    WriteBytes(dir.File("copy"), "target");
    auto target = NewTextFile(), hard = NewTextFile(), linked = NewTextFile(), copy = NewTextFile();
    TakeIoError();
    OpenRead(*target, Text(dir.File("target")));
    OpenRead(*hard, Text(dir.File("hard")));
    OpenRead(*linked, Text(dir.File("absolute")));
    OpenRead(*copy, Text(dir.File("copy")));
    ASSERT_EQ(TakeIoError(), 0);
    FileIdentity targetIdentity = IdentityOf(*target);
    ASSERT_TRUE(targetIdentity.Known);
    EXPECT_TRUE(MayBeSameFile(targetIdentity, IdentityOf(*hard)));
    EXPECT_TRUE(MayBeSameFile(targetIdentity, IdentityOf(*linked)));
    EXPECT_FALSE(MayBeSameFile(targetIdentity, IdentityOf(*copy)));
    EXPECT_FALSE(MayBeSameFile(IdentityOf(*hard), IdentityOf(*copy)));
    auto closed = NewTextFile();
    EXPECT_FALSE(IdentityOf(*closed).Known);
    EXPECT_TRUE(MayBeSameFile(targetIdentity, IdentityOf(*closed)));
    EXPECT_EQ(TakeIoError(), 0);
    for (TextFile *file : {target.get(), hard.get(), linked.get(), copy.get()}) CloseFile(*file);
    EXPECT_EQ(TakeIoError(), 0);
}

}  // namespace
}  // namespace textfiles_test
