// The example contest graded whole by grade-contest: four tasks, each with
// its stock checker placed as TASK.exe in a copy of its test directory beside
// the contest's verseny.dat, and every example contestant, each of whose
// grade files must come out byte for byte as examples/expected holds it,
// with the console lines and the summary on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ExamplesFixture.h"

using namespace contest_test;
namespace fs = std::filesystem;

namespace {

const fs::path Examples = EXAMPLES_DIR;

TEST(GradeContestExamples, EveryGradeFileAsExpected) {
    ContestDir c;
    std::vector<std::string> arguments{"-j4", "-C", c.Contestants()};
    for (const std::string &task : LayOutExamples(c)) arguments.push_back(task);

    Ran ran = RunGradeContest(arguments);
    // missing_program's SZAVAK.st2 is missing: a fault of the runner, counted
    // apart, which makes the status 1.
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_NE(ran.Err.find(": 31 ended with 0, test material: 1\n"), std::string::npos) << ran.Err;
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
    for (const auto &[task, program] : ExampleTasks())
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
    // That time file is the runner's to write, so its run counts as the
    // test material's fault, not as one that ended with 0.
    EXPECT_NE(ran.Err.find(": 31 ended with 0, test material: 1\n"), std::string::npos) << ran.Err;
}

}  // namespace
