// Source file numbers of run-time error locations: the program's
// SourceFileNumber gives the numbers written down in support/SourceNumbers.h,
// and the reference's location table (docs/reference.md) lists exactly those
// numbers for the checker's files.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "support/SourceNumbers.h"
#include "textfiles/TextFiles.h"
#include "textfiles/TextInternal.h"

namespace {

std::string Reference() {
    std::ifstream in(REFERENCE_PATH);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The reference's table: source file -> the number listed for it.
std::map<std::string, unsigned> ReferenceRows() {
    std::string reference = Reference();
    std::regex row(R"(\| ([0-9A-F]{4}) \| ((?:textfiles|framework|checker|platform|tasks/\w+)/\w+\.cpp))");
    std::map<std::string, unsigned> rows;
    for (std::sregex_iterator it(reference.begin(), reference.end(), row), end; it != end; ++it)
        rows[(*it)[2].str()] = std::stoul((*it)[1].str(), nullptr, 16);
    return rows;
}

}  // namespace

TEST(LocationTable, SourceFileNumberGivesTheWrittenNumbers) {
    for (const source_numbers::Row &row : source_numbers::Rows) {
        EXPECT_EQ(SourceFileNumber(row.Path), row.Number) << row.Path;
        EXPECT_TRUE(std::ifstream(std::string(SOURCE_DIR) + "/" + row.Path).good()) << row.Path << " does not exist";
    }
}

TEST(LocationTable, ReferenceListsTheWrittenNumbers) {
    std::map<std::string, unsigned> listed = ReferenceRows();
    std::map<std::string, unsigned> written;
    for (const source_numbers::Row &row : source_numbers::Rows)
        if (row.InReference) written[row.Path] = row.Number;
    EXPECT_EQ(listed, written);
}

TEST(LocationTable, NumbersDependOnTheBaseNameOnly) {
    EXPECT_EQ(SourceFileNumber("/any/where/framework/StartUp.cpp"), source_numbers::StartUp);
    EXPECT_EQ(SourceFileNumber("StartUp.cpp"), source_numbers::StartUp);
    // The CRC of no bytes at all is its start value.
    EXPECT_EQ(SourceFileNumber(""), 0xFFFF);
    EXPECT_EQ(SourceFileNumber("framework/"), 0xFFFF);
}
