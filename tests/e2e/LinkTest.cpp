// Links, end to end: a contestant's file (the program file, a time file, an
// output) is never reached through a symbolic link, whether under its exact
// name or under a name that the letter-case search found, and an output that
// is one of the test's own files under another name (a hard link, or the
// checker run inside its test directory) earns nothing: each counts as a
// missing file, with a missing file's message. The test directory's files,
// and the program's own path, are still reached through links. Another
// contestant's directory, which links lead to, is never changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

const std::string NoOutput = "HIBA: Nincs output \xE1llom\xE1ny";
const std::string NoExe = "HIBA: nincs EXE \xE1llom\xE1ny!";
const std::string NoTimeLine = "Gradkit error: Time file not found\r\n";

// How a link is made. Targets are paths below the sandbox's root: an
// absolute symbolic link and a hard link get the full path, a relative
// symbolic link the text as written.
enum class How { AbsoluteSymlink, RelativeSymlink, HardLink };

struct Link {
    How Made;
    std::string Name;    // below the root: "work/ABC.ki1"
    std::string Target;  // below the root, or for a relative link as written
};

// Another contestant's directory beside the sandbox's own, ready to be judged.
const std::vector<std::pair<std::string, std::string>> OtherContestant = {
    {"other/ABC.exe", ""}, {"other/ABC.st1", TimeFile(18)}, {"other/ABC.ki1", CrLf({"3 1 2"})}};

// Material kept outside the test directory, which links of it lead to.
const std::vector<std::pair<std::string, std::string>> Material = {
    {"material/verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "1"})},
    {"material/ABC.be1", CrLf({"5 3 0"})},
    {"material/ABC.ki1", CrLf({"1 2 3"})}};

// Wine (8.0) shows a POSIX symbolic link to the Windows program as the file
// it points to, with no reparse point, and makes none of its own: there only
// the file index tells a link to the test's own files, and a link to any
// other file is that file.
const RowHosts ThroughWineFollowed =
    PosixOnly("under Wine a symbolic link is the file it points to, not a reparse point");

struct LinkCase {
    const char *Name;
    std::vector<Entry> Changes = {};  // put over AbcOneTest before the links are made
    std::vector<Link> Links = {};
    std::string InvokedAs = "tests/ABC.exe";  // below the root
    std::string Out = "";
    std::string Grade;  // the grade file written in the contestant's directory
    RowHosts Hosts = {};
};

void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.Name; }

Entry Gone(Side side, const std::string &name) { return {side, name, "", Kind::Absent}; }

void MakeLink(const Sandbox &box, const Link &link) {
    const std::string name = box.Root() + "/" + link.Name;
    fs::remove(name);
    switch (link.Made) {
    case How::AbsoluteSymlink: fs::create_symlink(box.Root() + "/" + link.Target, name); break;
    case How::RelativeSymlink: fs::create_symlink(link.Target, name); break;
    case How::HardLink:
        if (::link((box.Root() + "/" + link.Target).c_str(), name.c_str()) != 0)
            throw std::runtime_error("link failed: " + name);
        break;
    }
}

void PutBelowRoot(const Sandbox &box, const std::vector<std::pair<std::string, std::string>> &files) {
    for (const auto &[name, bytes] : files) {
        fs::create_directories(fs::path(box.Root() + "/" + name).parent_path());
        WriteBytes(box.Root() + "/" + name, bytes);
    }
}

class Links : public ::testing::TestWithParam<LinkCase> {};

TEST_P(Links, CountAsMissingForTheContestantOnly) {
    const LinkCase &c = GetParam();
    SKIP_UNLESS_RUNS_HERE(c.Hosts);
    Sandbox box;
    PlaceAll(box, Merged(AbcOneTest(), c.Changes));
    PutBelowRoot(box, OtherContestant);
    PutBelowRoot(box, Material);
    for (const Link &link : c.Links) MakeLink(box, link);
    const Listing before = ListingOf(box.WorkDir());
    const Listing otherBefore = ListingOf(box.Root() + "/other");

    const std::string program = box.Root() + "/" + c.InvokedAs;
    CheckerRun run = RunProgram(program, program, box.WorkDir());

    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, c.Out);
    EXPECT_EQ(ListingOf(box.WorkDir()), WithNewGrade(before, "ABC.grd", c.Grade));
    EXPECT_EQ(ListingOf(box.Root() + "/other"), otherBefore);
}

const std::string Missing = AbcGrade(NoOutput);

const LinkCase Cases[] = {
    // The output, a link to the test's expected output: judged correct if
    // it were followed.
    {.Name = "OutputAbsoluteSymlinkToExpected",
     .Links = {{How::AbsoluteSymlink, "work/ABC.ki1", "tests/ABC.ki1"}},
     .Grade = Missing},
    {.Name = "OutputRelativeSymlinkToExpected",
     .Links = {{How::RelativeSymlink, "work/ABC.ki1", "../tests/ABC.ki1"}},
     .Grade = Missing},
    {.Name = "OutputHardLinkToExpected",
     .Links = {{How::HardLink, "work/ABC.ki1", "tests/ABC.ki1"}},
     .Grade = Missing},
    // The output, a link to the test input, and to the contest file.
    {.Name = "OutputAbsoluteSymlinkToInput",
     .Links = {{How::AbsoluteSymlink, "work/ABC.ki1", "tests/ABC.be1"}},
     .Grade = Missing},
    {.Name = "OutputRelativeSymlinkToInput",
     .Links = {{How::RelativeSymlink, "work/ABC.ki1", "../tests/ABC.be1"}},
     .Grade = Missing},
    {.Name = "OutputHardLinkToInput",
     .Links = {{How::HardLink, "work/ABC.ki1", "tests/ABC.be1"}},
     .Grade = Missing},
    {.Name = "OutputHardLinkToContestFile",
     .Links = {{How::HardLink, "work/ABC.ki1", "tests/verseny.dat"}},
     .Grade = Missing},
    // A hard link to the expected output while the input is missing: the
    // output counts as missing, and a missing output comes before the
    // material's faults, so neither the input's line nor its message.
    {.Name = "OutputHardLinkToExpectedWithoutInput",
     .Changes = {Gone(Side::Tests, "ABC.be1")},
     .Links = {{How::HardLink, "work/ABC.ki1", "tests/ABC.ki1"}},
     .Grade = Missing},
    // A dangling link under the exact name is the contestant's file, and a
    // link: the letter-case search is not made, so ABC.KI1 is not judged.
    {.Name = "OutputDanglingSymlinkBesideAnotherCase",
     .Changes = {{Side::Work, "ABC.KI1", CrLf({"3 1 2"})}},
     .Links = {{How::RelativeSymlink, "work/ABC.ki1", "nothing.ki1"}},
     .Grade = Missing,
     .Hosts = ThroughWineFollowed},
    // The only name that the letter-case search finds is a link.
    {.Name = "OutputSymlinkFoundIgnoringCase",
     .Changes = {Gone(Side::Work, "ABC.ki1")},
     .Links = {{How::RelativeSymlink, "work/abc.ki1", "../tests/ABC.ki1"}},
     .Grade = Missing},
    // A link to another contestant's correct output is no output either.
    {.Name = "OutputSymlinkToAnotherContestant",
     .Changes = {{Side::Work, "ABC.ki1", CrLf({"4"})}},
     .Links = {{How::RelativeSymlink, "work/ABC.ki1", "../other/ABC.ki1"}},
     .Grade = Missing,
     .Hosts = ThroughWineFollowed},
    // The time file, a link to another contestant's.
    {.Name = "TimeFileSymlinkToAnotherContestant",
     .Links = {{How::RelativeSymlink, "work/ABC.st1", "../other/ABC.st1"}},
     .Out = NoTimeLine,
     .Grade = AbcGrade("TEST ERROR: Time file not found", "-1"),
     .Hosts = ThroughWineFollowed},
    {.Name = "TimeFileSymlinkFoundIgnoringCase",
     .Changes = {Gone(Side::Work, "ABC.st1")},
     .Links = {{How::AbsoluteSymlink, "work/abc.ST1", "other/ABC.st1"}},
     .Out = NoTimeLine,
     .Grade = AbcGrade("TEST ERROR: Time file not found", "-1"),
     .Hosts = ThroughWineFollowed},
    // The program file, a link to another contestant's.
    {.Name = "ProgramFileSymlink",
     .Links = {{How::AbsoluteSymlink, "work/ABC.exe", "other/ABC.exe"}},
     .Grade = CrLf({"  0", " 1.1 " + NoExe, "-1 "}),
     .Hosts = ThroughWineFollowed},

    // The test directory's files through links: judged as ever.
    {.Name = "TestDirectoryStartedThroughASymlinkedDirectory",
     .Links = {{How::RelativeSymlink, "linked", "tests"}},
     .InvokedAs = "linked/ABC.exe",
     .Grade = AbcJudged()},
    {.Name = "MaterialSymlinksOutOfTheTestDirectory",
     .Links = {{How::RelativeSymlink, "tests/verseny.dat", "../material/verseny.dat"},
               {How::AbsoluteSymlink, "tests/ABC.be1", "material/ABC.be1"},
               {How::AbsoluteSymlink, "tests/ABC.ki1", "material/ABC.ki1"}},
     .Grade = AbcJudged()},
};

INSTANTIATE_TEST_SUITE_P(Contestant, Links, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
