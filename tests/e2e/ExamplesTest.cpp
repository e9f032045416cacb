// The example contest in examples/: the checker judges each contestant
// directory, and the grade file must equal examples/expected/<name>.grd byte
// for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Sandbox.h"

namespace fs = std::filesystem;

namespace {

const fs::path Examples = EXAMPLES_DIR;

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

class ExampleContestant : public testing::TestWithParam<std::string> {};

TEST_P(ExampleContestant, GradeFileMatchesExpected) {
    const std::string name = GetParam();
    const fs::path expected = Examples / "expected" / (name + ".grd");
    ASSERT_TRUE(fs::is_regular_file(expected)) << "no expected grade file " << expected;

    Sandbox box;
    CopyFiles(Examples / "tests", box.TestDir());
    CopyFiles(Examples / "contestants" / name, box.WorkDir());
    CheckerRun run = box.Run();
    ASSERT_FALSE(run.Signalled);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StdOut, "");
    ASSERT_TRUE(box.WorkFileExists("ABC.grd"));
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), ReadBytes(expected.string()));
}

std::string TestName(const testing::TestParamInfo<std::string> &info) {
    std::string name = info.param;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleContestant, testing::ValuesIn(ContestantNames()), TestName);

// Every expected grade file belongs to a contestant directory, so none is
// left behind when a directory is renamed or removed.
TEST(Examples, EveryExpectedGradeFileHasItsContestant) {
    for (const auto &entry : fs::directory_iterator(Examples / "expected")) {
        const fs::path file = entry.path();
        EXPECT_EQ(file.extension(), ".grd") << file;
        EXPECT_TRUE(fs::is_directory(Examples / "contestants" / file.stem())) << "no contestant for " << file;
    }
}

}  // namespace
