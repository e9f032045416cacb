// The README's table of run-time error locations must name each source file
// by the number that run-time errors print for it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "textfiles/TextFiles.h"
#include "textfiles/TextInternal.h"

namespace {

std::string Readme() {
    std::ifstream in(README_PATH);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace

TEST(LocationTable, EveryRowNamesItsFileByItsNumber) {
    std::string readme = Readme();
    std::regex row(R"(\| ([0-9A-F]{4}) \| ((?:textfiles|framework|checker|platform)/\w+\.cpp))");
    int rows = 0;
    for (std::sregex_iterator it(readme.begin(), readme.end(), row), end; it != end; ++it, ++rows) {
        unsigned listed = std::stoul((*it)[1].str(), nullptr, 16);
        std::string file = (*it)[2].str();
        EXPECT_EQ(SourceFileNumber(file.c_str()), listed) << file;
        EXPECT_TRUE(std::ifstream(std::string(SOURCE_DIR) + "/" + file).good()) << file << " does not exist";
    }
    EXPECT_GT(rows, 0) << "no location table found in the README";
}

TEST(LocationTable, NumbersDependOnTheFileNameOnly) {
    EXPECT_EQ(SourceFileNumber("/any/where/framework/StartUp.cpp"), SourceFileNumber("StartUp.cpp"));
    EXPECT_NE(SourceFileNumber("StartUp.cpp"), SourceFileNumber("GradeFile.cpp"));
}
