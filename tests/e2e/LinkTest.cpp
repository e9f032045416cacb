// Links, end to end: a contestant's file (the program file, a time file, an
// output) is never reached through a symbolic link, whether under its exact
// name or under a name that the letter-case search found, and an output that
// is one of the test's own files under another name (a hard link, or the
// checker run inside its test directory) earns nothing: each counts as a
// missing file, with a missing file's message. The test directory's files,
// and the program's own path, are still reached through links. Another
// contestant's directory, which links lead to, is never changed.
#include <gtest/gtest.h>
#include <sys/wait.h>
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

// Runs the checker of box as program, in its contestant's directory, in a
// user and mount namespace of its own where /proc is an empty file system:
// the host then looks at each name before it opens it, and at the opened
// file after. Standard output goes through a file. Exit status 125: no such
// namespace here.
CheckerRun RunWithoutProc(const Sandbox &box, const std::string &program) {
    const std::string out = box.Root() + "/stdout";
    const std::string script = "mount -t tmpfs none /proc || exit 125; cd '" + box.WorkDir() + "' && exec '" +
                               program + "' >'" + out + "'";
    CheckerRun run;
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        alarm(60);
        const char *argv[] = {"unshare", "-rm", "/bin/sh", "-c", script.c_str(), nullptr};
        char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        char *envp[] = {path, nullptr};
        execve("/usr/bin/unshare", const_cast<char *const *>(argv), envp);
        _exit(125);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return run;
    run.Signalled = WIFSIGNALED(status);
    if (WIFEXITED(status)) run.ExitStatus = WEXITSTATUS(status);
    if (FileExists(out)) run.StdOut = ReadBytes(out);
    fs::remove(out);
    return run;
}

class Links : public ::testing::TestWithParam<LinkCase> {
protected:
    // The case's directories: the sandbox, another contestant's directory
    // and material outside the test directory, then the links.
    void SetUp() override {
        const LinkCase &c = GetParam();
        PlaceAll(box_, Merged(AbcOneTest(), c.Changes));
        PutBelowRoot(box_, OtherContestant);
        PutBelowRoot(box_, Material);
        for (const Link &link : c.Links) MakeLink(box_, link);
        before_ = ListingOf(box_.WorkDir());
        otherBefore_ = ListingOf(box_.Root() + "/other");
    }

    std::string Program() const { return box_.Root() + "/" + GetParam().InvokedAs; }

    // What the run must have done: its console bytes and exit status, the
    // grade file, and nothing else changed here or in the other directory.
    void ExpectJudged(const CheckerRun &run) const {
        const LinkCase &c = GetParam();
        EXPECT_FALSE(run.Signalled);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.StdOut, c.Out);
        EXPECT_EQ(ListingOf(box_.WorkDir()), WithNewGrade(before_, "ABC.grd", c.Grade));
        EXPECT_EQ(ListingOf(box_.Root() + "/other"), otherBefore_);
    }

    Sandbox box_;
    Listing before_, otherBefore_;
};

TEST_P(Links, CountAsMissingForTheContestantOnly) {
    SKIP_UNLESS_RUNS_HERE(GetParam().Hosts);
    ExpectJudged(RunProgram(Program(), Program(), box_.WorkDir()));
}

// The same where the host cannot open through /proc/self/fd.
TEST_P(Links, CountAsMissingWithoutProc) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a mount namespace without /proc"));
    CheckerRun run = RunWithoutProc(box_, Program());
    if (run.ExitStatus == 125) GTEST_SKIP() << "no user and mount namespace here";
    ExpectJudged(run);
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
