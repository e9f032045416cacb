// The example judgment of the authors' guide (docs/writing-a-judgment.md)
// is the file that is built and tested, the table it shows is part of the
// one that tests it, and its build lines are the ones the build uses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads in binary so the comparisons see the file's exact bytes. A file that cannot be opened
// fails the test but does not stop it: the caller goes on with an empty string.
std::string Contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(ExampleJudgment, TheGuideShowsTheSourceAsItIs) {
    std::string source = Contents(std::string(SOURCE_DIR) + "/tasks/divisor/Divisor.cpp");
    ASSERT_FALSE(source.empty());
    // The closing fence directly after the source makes the block hold the whole file, up to its
    // final newline.
    EXPECT_NE(Contents(JUDGMENT_GUIDE_PATH).find("```cpp\n" + source + "```\n"), std::string::npos);
}

TEST(ExampleJudgment, EveryLineOfTheGuidesTableIsInTheTable) {
    std::string guide = Contents(JUDGMENT_GUIDE_PATH);
    const std::string head = "Part of `tests/tasks/DivisorTable.cpp`:\n\n```cpp\n";
    size_t from = guide.find(head);
    ASSERT_NE(from, std::string::npos);
    from += head.size();
    // The second argument of substr is a length, hence the subtraction of from.
    std::istringstream shown(guide.substr(from, guide.find("```", from) - from));
    // The added newline lets the table's first line match too, since each line is sought between
    // two newlines, as a whole line. Order is not checked.
    std::string table = "\n" + Contents(std::string(SOURCE_DIR) + "/tests/tasks/DivisorTable.cpp");
    int lines = 0;
    for (std::string line; std::getline(shown, line); ++lines)
        if (!line.empty()) {
            EXPECT_NE(table.find("\n" + line + "\n"), std::string::npos) << line;
        }
    // Blank lines count too; an excerpt of ten lines or fewer fails, so an empty one cannot pass
    // unchecked.
    EXPECT_GT(lines, 10);
}

TEST(ExampleJudgment, TheGuidesBuildLinesAreTheBuildsOwn) {
    std::string guide = Contents(JUDGMENT_GUIDE_PATH);
    for (const auto &[file, line] : {std::pair<std::string, std::string>{"/tasks/CMakeLists.txt",
                                                                          "add_task_checker(checker-divisor divisor/Divisor.cpp)\n"},
                                      {"/tests/tasks/CMakeLists.txt",
                                       "add_task_table(divisor_table DivisorTable.cpp checker-divisor)\n"}}) {
        // In the guide the line must fill a block alone; in the build file it may stand anywhere.
        EXPECT_NE(guide.find("```cmake\n" + line + "```\n"), std::string::npos) << line;
        EXPECT_NE(Contents(std::string(SOURCE_DIR) + file).find(line), std::string::npos) << file;
    }
}

}  // namespace
