// Where a run stopped: the location of a run-time error names the source file
// of the step that failed by the number the README lists for it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "support/Sandbox.h"

namespace {

struct PlaceCase {
    const char *Name;
    std::vector<std::string> Contest;
    std::string TimeFile;
    std::string TestInput;
    bool ReadOnlyOldGrade;
    const char *Prefix;  // "Runtime error NNN at SSSS:"
};

const PlaceCase Cases[] = {
    {"time limit that is no number", {"1", "ABC", "1.5x", "1", "1", "1"}, TimeFile(18), "5 3 0", false,
     "Runtime error 106 at A950:"},
    {"time file of 7 bytes", {"1", "ABC", "1", "1", "1", "1"}, TimeFile(18).substr(0, 7), "5 3 0", false,
     "Runtime error 100 at 3996:"},
    {"test input that is no number", {"1", "ABC", "1", "1", "1", "1"}, TimeFile(18), "5 x 0", false,
     "Runtime error 106 at 447F:"},
    {"old grade file that nobody may write", {"1", "ABC", "1", "1", "1", "1"}, TimeFile(18), "5 3 0", true,
     "Runtime error 005 at C4FF:"},
};

}  // namespace

TEST(RunErrorPlace, NamesTheSourceFileOfTheFailedStep) {
    for (const PlaceCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        Sandbox box;
        box.PutTestFile("verseny.dat", CrLf(c.Contest));
        box.PutTestFile("ABC.be1", CrLf({c.TestInput}));
        box.PutTestFile("ABC.ki1", CrLf({"1 2 3"}));
        box.PutWorkFile("ABC.exe", "");
        box.PutWorkFile("ABC.st1", c.TimeFile);
        box.PutWorkFile("ABC.ki1", CrLf({"1 2 3"}));
        if (c.ReadOnlyOldGrade) {
            box.PutWorkFile("ABC.grd", "old");
            chmod((box.WorkDir() + "/ABC.grd").c_str(), 0444);
        }
        CheckerRun run = box.Run();
        EXPECT_TRUE(std::regex_match(run.StdOut, std::regex(std::string(c.Prefix) + R"([0-9A-F]{4}\.\r\n)")))
            << run.StdOut;
    }
}

// Started by a bare name, the program has no directory part: the contest file
// is looked for in the current directory, and the test files right under the
// extra separator. The probe then meets the running program itself, which
// this host does not let anybody open for writing.
TEST(RunErrorPlace, BareNameStartLooksInTheCurrentDirectory) {
    Sandbox box;
    box.PutWorkFile("verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "1"}));
    WriteBytes(box.WorkDir() + "/ABC.exe", ReadBytes(CheckerBinary()));
    chmod((box.WorkDir() + "/ABC.exe").c_str(), 0755);
    CheckerRun run = RunProgram("ABC.exe", "ABC.exe", box.WorkDir());
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), CrLf({"  0", " 1.1 HIBA: nincs EXE \xE1llom\xE1ny!", "-1 "}));
}
