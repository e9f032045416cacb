// The example contest graded whole by grade-contest: four tasks, each with
// its stock checker placed as TASK.exe in a copy of its test directory beside
// the contest's verseny.dat, and every example contestant, each of whose
// grade files must come out byte for byte as examples/expected holds it,
// with the console lines and the summary on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ContestFixture.h"

using namespace contest_test;
namespace fs = std::filesystem;

namespace {

const fs::path Examples = EXAMPLES_DIR;

// Each task of the example contest and the program that checks it.
const std::map<std::string, std::string> ProgramOf = {
    {"ABC", CHECKER_PROGRAM},
    {"SZAVAK", CHECKER_TOKENS_PROGRAM},
    {"KERULET", CHECKER_REALS_PROGRAM},
    {"STAT", CHECKER_ROWS_PROGRAM},
};

TEST(GradeContestExamples, EveryGradeFileAsExpected) {
    ContestDir c;
    std::vector<std::string> arguments{"-j4", "-C", c.Contestants()};
    for (const auto &[task, program] : ProgramOf) {
        const std::string dir = c.Tests(task);
        fs::create_directories(dir);
        for (const auto &entry : fs::directory_iterator(Examples / "tests" / task))
            fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
        fs::copy_file(Examples / "tests" / "verseny.dat", dir + "/verseny.dat");
        fs::copy_file(program, dir + "/" + task + ".exe");
        arguments.push_back("--task=" + dir);
    }
    fs::remove_all(c.Contestants());
    fs::copy(Examples / "contestants", c.Contestants(), fs::copy_options::recursive);

    Ran ran = RunGradeContest(arguments);
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    std::size_t compared = 0;
    for (const auto &contestant : fs::directory_iterator(Examples / "expected")) {
        const std::string name = contestant.path().filename().string();
        for (const auto &expected : fs::directory_iterator(contestant.path())) {
            if (expected.path().extension() != ".grd") continue;
            const std::string file = expected.path().filename().string();
            EXPECT_EQ(Read(c.Contestant(name) + "/" + file), Read(expected.path().string())) << name << "/" << file;
            ++compared;
        }
        EXPECT_TRUE(Leftovers(c.Contestant(name)).empty()) << name;
    }
    EXPECT_EQ(compared, 32u);
    for (const auto &[task, program] : ProgramOf)
        EXPECT_NE(ran.Out.find("Task " + task + ": 8 contestants"), std::string::npos) << ran.Out;
    // The one console line of the whole contest: SZAVAK's checker finds no
    // time file of the contestant who has no program.
    const std::string line = c.Contestant("missing_program") + " SZAVAK: console: Gradkit error: Time file not found\n";
    EXPECT_NE(ran.Err.find(line), std::string::npos) << ran.Err;
    std::size_t consoleLines = 0;
    for (std::size_t at = ran.Err.find(": console: "); at != std::string::npos; at = ran.Err.find(": console: ", at + 1))
        ++consoleLines;
    EXPECT_EQ(consoleLines, 1u) << ran.Err;
    EXPECT_NE(ran.Err.find("grade-contest: 32 of 32 runs (4 tasks, 8 contestants) in "), std::string::npos) << ran.Err;
    EXPECT_NE(ran.Err.find(": 32 ended with 0\n"), std::string::npos) << ran.Err;
}

}  // namespace
