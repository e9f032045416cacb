// Hostile or broken contestant and test directories: whatever stands in them,
// the run ends with a grade file, with exit status 1, or with a numbered
// run-time error, and it never hangs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/SourceNumbers.h"

namespace {

const std::string NoOutput = "HIBA: Nincs output \xE1llom\xE1ny";
const std::string FormatError = "HIBA: Output form\xE1tum hiba";
const std::string WrongSolution = "HIBA: A megold\xE1s hib\xA0s";
const std::string TooMany = "HIBA: T\x94" "bb sz\xA0mot \xA1rt ki";
const std::string OverTime = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
const std::string NoTimeLine = "Gradkit error: Time file not found\r\n";

// Runs the checker of box with a deadline; a run that hangs fails the test.
CheckerRun RunWithin(const Sandbox &box, double seconds) {
    Child child = Spawn(CheckerIn(box));
    ChildEnd end = WaitFor(child, seconds);
    EXPECT_FALSE(end.TimedOut) << "the checker did not end within " << seconds << " s";
    EXPECT_FALSE(end.Run.Signalled) << "the checker ended by signal " << end.Signal;
    return end.Run;
}

// A file of size bytes: head, then bytes that are all blanks up to tail at
// the very end. With sparse, the blanks are NUL bytes left as a hole of the
// file; otherwise they are spaces, written out.
void WriteHugeLine(const std::string &path, const std::string &head, off_t size, const std::string &tail, bool sparse) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    if (!sparse) {
        std::string spaces(1 << 20, ' ');
        for (off_t at = static_cast<off_t>(head.size()); at < size - static_cast<off_t>(tail.size());) {
            size_t count = std::min<off_t>(static_cast<off_t>(spaces.size()), size - static_cast<off_t>(tail.size()) - at);
            ASSERT_EQ(write(fd, spaces.data(), count), static_cast<ssize_t>(count));
            at += static_cast<off_t>(count);
        }
    }
    off_t tailAt = size - static_cast<off_t>(tail.size());
    ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), tailAt), static_cast<ssize_t>(tail.size()));
    close(fd);
}

// ---- Things that are not files, in place of files ---------------------------
// A FIFO or a directory in place of the time file, the output or the program
// file is a row of the preparation and start-up tables; these are the rest.

enum class Planted { Fifo, LinkToDevZero, LinkToDevNull };

struct NotAFileCase {
    const char *Name;
    bool InTestDir;
    const char *File;  // the file that is replaced
    Planted What;
    std::string StdOut;
    int Status;
    std::string Grade;  // "" for none
};

void PrintTo(const NotAFileCase &c, std::ostream *os) { *os << c.Name; }

void Plant(const std::string &path, Planted what) {
    std::filesystem::remove(path);
    switch (what) {
    case Planted::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); break;
    case Planted::LinkToDevZero: std::filesystem::create_symlink("/dev/zero", path); break;
    case Planted::LinkToDevNull: std::filesystem::create_symlink("/dev/null", path); break;
    }
}

class NotAFile : public ::testing::TestWithParam<NotAFileCase> {};

// Reading a FIFO without a writer, or /dev/zero, would never end: such a file
// is not opened at all and counts as missing.
TEST_P(NotAFile, IsTakenAsMissingWithoutWaiting) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a FIFO or a link to a device"));
    const NotAFileCase &c = GetParam();
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    Plant((c.InTestDir ? box.TestDir() : box.WorkDir()) + "/" + c.File, c.What);
    const Listing before = ListingOf(box.WorkDir());
    CheckerRun run = RunWithin(box, 10);
    EXPECT_EQ(run.ExitStatus, c.Status);
    EXPECT_EQ(run.StdOut, c.StdOut);
    EXPECT_EQ(ListingOf(box.WorkDir()), c.Grade.empty() ? before : WithNewGrade(before, "ABC.grd", c.Grade));
}

const std::string NoTimeGrade = AbcGrade("TEST ERROR: Time file not found", "-1");

const NotAFileCase NotAFileCases[] = {
    {"TimeFileLinkToDevZero", false, "ABC.st1", Planted::LinkToDevZero, NoTimeLine, 0, NoTimeGrade},
    {"TimeFileLinkToDevNull", false, "ABC.st1", Planted::LinkToDevNull, NoTimeLine, 0, NoTimeGrade},
    {"OutputLinkToDevZero", false, "ABC.ki1", Planted::LinkToDevZero, "", 0, AbcGrade(NoOutput)},
    {"OutputLinkToDevNull", false, "ABC.ki1", Planted::LinkToDevNull, "", 0, AbcGrade(NoOutput)},
    {"ContestFileLinkToDevZero", true, "verseny.dat", Planted::LinkToDevZero, "verseny.dat file does not exist\r\n", 1,
     ""},
    {"TestInputFifo", true, "ABC.be1", Planted::Fifo, "Gradkit error:Test input not found\r\n", 0,
     AbcGrade("TEST ERROR: Test input not found")},
    {"ExpectedOutputLinkToDevZero", true, "ABC.ki1", Planted::LinkToDevZero, "Gradkit error:Test outpout not found\r\n",
     0, AbcGrade("TEST ERROR: Test output not found")},
};

INSTANTIATE_TEST_SUITE_P(Hostile, NotAFile, ::testing::ValuesIn(NotAFileCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- Files of hostile content ----------------------------------------------

struct ContentCase {
    const char *Name;
    bool InTestDir;
    const char *File;
    std::string Bytes;
    int RunError;       // 0: the run ends with a grade file
    int Place;          // the source file the run-time error names, or -1
    std::string Grade;  // when RunError is 0
};

void PrintTo(const ContentCase &c, std::ostream *os) { *os << c.Name; }

class HostileContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(HostileContent, EndsWithAVerdictOrANumberedError) {
    const ContentCase &c = GetParam();
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    WriteBytes((c.InTestDir ? box.TestDir() : box.WorkDir()) + "/" + c.File, c.Bytes);
    const Listing before = ListingOf(box.WorkDir());
    CheckerRun run = RunWithin(box, 20);
    EXPECT_TRUE(StdOutIs(run.StdOut, "", c.RunError, c.Place));
    EXPECT_EQ(run.ExitStatus, c.RunError);
    EXPECT_EQ(ListingOf(box.WorkDir()), c.RunError == 0 ? WithNewGrade(before, "ABC.grd", c.Grade) : before);
}

const std::string Digits5000 = std::string(5000, '0');

const ContentCase ContentCases[] = {
    {"GarbageOutput", false, "ABC.ki1", Garbage(1 << 20), 0, -1, AbcGrade(FormatError)},
    {"GarbageExpectedOutput", true, "ABC.ki1", Garbage(1 << 20), 0, -1, AbcGrade(FormatError)},
    // Ticks $7FFFFFFF and a negative Aux: far over the limit, recorded as 999.
    {"GarbageTimeFile", false, "ABC.st1", "\xFF\xFF\xFF\x7F\xFF\xFF\xFF\xFF" + Garbage(4096), 0, -1, AbcGrade(OverTime, "999")},
    // A token is cut after 32 bytes: 1 and 31 zeros does not fit in 32 bits.
    {"OutputNumberOfThousandsOfDigits", false, "ABC.ki1", "1" + Digits5000 + " 2 3\r\n", 0, -1, AbcGrade(FormatError)},
    // Its first 32 bytes read as 0, which no answer holds.
    {"OutputZerosOfThousandsOfDigits", false, "ABC.ki1", Digits5000 + "3 1 2\r\n", 0, -1, AbcGrade(WrongSolution)},
    // Thousands of digits after the answer join no number of it: one more token.
    {"OutputDigitsAfterTheAnswer", false, "ABC.ki1", "3 1 2 " + Digits5000 + "\r\n", 0, -1, AbcGrade(TooMany)},
    // A real token is cut after 64 bytes: 1 and 63 zeros is too large for the time limit.
    {"TimeLimitOfThousandsOfDigits", true, "verseny.dat", CrLf({"1", "ABC", "1" + Digits5000, "1", "1", "1"}), 205, source_numbers::StartUp, ""},
    // Its first 64 bytes read as 0: no run is within that limit.
    {"TimeLimitZerosOfThousandsOfDigits", true, "verseny.dat", CrLf({"1", "ABC", Digits5000 + "5", "1", "1", "1"}), 0, -1,
     AbcGrade(OverTime)},
};

INSTANTIATE_TEST_SUITE_P(Hostile, HostileContent, ::testing::ValuesIn(ContentCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- An output of several hundred MiB ----------------------------------------

struct HugeCase {
    const char *Name;
    bool Sparse;
    std::string Tail;
    std::string Grade;
};

void PrintTo(const HugeCase &c, std::ostream *os) { *os << c.Name; }

class HugeOutput : public ::testing::TestWithParam<HugeCase> {};

// The answer, then 320 MiB of blanks on the same line: the scan for the line
// end reads them all, and only what ends the line decides.
TEST_P(HugeOutput, BlanksAfterTheAnswerAreScannedToTheLineEnd) {
    const HugeCase &c = GetParam();
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    WriteHugeLine(box.WorkDir() + "/ABC.ki1", "3 1 2", off_t{320} << 20, c.Tail, c.Sparse);
    CheckerRun run = RunWithin(box, 60);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), c.Grade);
}

const HugeCase HugeCases[] = {
    {"SpacesThenLineEnd", false, "  \r\n", AbcJudged()},
    {"NulBytesThenANumber", true, " 7\r\n", AbcGrade(TooMany)},
};

INSTANTIATE_TEST_SUITE_P(Hostile, HugeOutput, ::testing::ValuesIn(HugeCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
