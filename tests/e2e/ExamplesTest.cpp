// The example contest in examples/: each task's program, placed in a copy of
// the task's test directory beside the contest file, judges each contestant
// directory, and the grade file must equal
// examples/expected/<contestant>/<TASK>.grd byte for byte. The console lines
// must equal examples/expected/<contestant>/<TASK>.console where there is
// one, and be empty where there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace fs = std::filesystem;

namespace {

const fs::path Examples = EXAMPLES_DIR;

// The tasks of the example contest and the build target that checks each.
struct ExampleTask {
    const char *Name;
    const char *Program;
};
const ExampleTask Tasks[] = {
    {"ABC", "checker"},
    {"SZAVAK", "checker-tokens"},
    {"KERULET", "checker-reals"},
    {"STAT", "checker-rows"},
};

std::vector<std::string> ContestantNames() {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto &entry : fs::directory_iterator(Examples / "contestants", missing))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Copies the regular files of one directory into another.
void CopyFiles(const fs::path &from, const fs::path &to) {
    for (const auto &entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

struct ExampleRun {
    std::string Contestant;
    ExampleTask Task;
};

std::vector<ExampleRun> ExampleRuns() {
    std::vector<ExampleRun> runs;
    for (const ExampleTask &task : Tasks)
        for (const std::string &name : ContestantNames()) runs.push_back({name, task});
    return runs;
}

void PrintTo(const ExampleRun &run, std::ostream *os) { *os << run.Contestant << " on " << run.Task.Name; }

class ExampleContestant : public testing::TestWithParam<ExampleRun> {};

TEST_P(ExampleContestant, GradeFileMatchesExpected) {
    const std::string name = GetParam().Contestant;
    const std::string task = GetParam().Task.Name;
    const fs::path expected = Examples / "expected" / name / (task + ".grd");
    ASSERT_TRUE(fs::is_regular_file(expected)) << "no expected grade file " << expected;
    const fs::path console = Examples / "expected" / name / (task + ".console");
    const std::string expectedConsole = fs::exists(console) ? ReadBytes(console.string()) : "";

    Sandbox box(task + ".exe", false, BuiltProgram(GetParam().Task.Program));
    CopyFiles(Examples / "tests" / task, box.TestDir());
    fs::copy_file(Examples / "tests" / "verseny.dat", fs::path(box.TestDir()) / "verseny.dat");
    CopyFiles(Examples / "contestants" / name, box.WorkDir());
    CheckerRun run = box.Run();
    ASSERT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, expectedConsole);
    ASSERT_TRUE(box.WorkFileExists(task + ".grd"));
    EXPECT_EQ(box.ReadWorkFile(task + ".grd"), ReadBytes(expected.string()));
}

std::string TestName(const testing::TestParamInfo<ExampleRun> &info) {
    std::string name = info.param.Contestant + "_" + info.param.Task.Name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleContestant, testing::ValuesIn(ExampleRuns()), TestName);

// Every test directory under examples/tests is a task of the table above, so
// that a task added to the contest is judged here too.
TEST(Examples, EveryTestDirectoryIsATask) {
    std::set<std::string> known;
    for (const ExampleTask &task : Tasks) known.insert(task.Name);
    std::set<std::string> found;
    for (const auto &entry : fs::directory_iterator(Examples / "tests"))
        if (entry.is_directory()) found.insert(entry.path().filename().string());
    EXPECT_EQ(found, known);
}

// Every expected file belongs to a contestant directory and a task, so none
// is left behind when a directory or a task is renamed or removed.
TEST(Examples, EveryExpectedFileHasItsContestantAndTask) {
    std::set<std::string> tasks;
    for (const ExampleTask &task : Tasks) tasks.insert(task.Name);
    for (const auto &directory : fs::directory_iterator(Examples / "expected")) {
        EXPECT_TRUE(directory.is_directory()) << directory.path();
        EXPECT_TRUE(fs::is_directory(Examples / "contestants" / directory.path().filename()))
            << "no contestant for " << directory.path();
        if (!directory.is_directory()) continue;
        for (const auto &entry : fs::directory_iterator(directory.path())) {
            const fs::path file = entry.path();
            EXPECT_TRUE(file.extension() == ".grd" || file.extension() == ".console") << file;
            EXPECT_TRUE(tasks.count(file.stem().string())) << "no task for " << file;
        }
    }
}

}  // namespace
