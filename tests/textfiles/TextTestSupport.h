// Support for the in-process tests of the text layer: a throw-away directory
// under /tmp, whole-file helpers, a small script runner for the reading
// operations, and a fixture that runs a reading test once per read block size.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

#include "textfiles/TextFiles.h"
#include "textfiles/TextInternal.h"

namespace textfiles_test {

// A directory made with mkdtemp under /tmp, removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return path_; }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs a scope with the current directory changed, and changes it back.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string &directory);
    ~ScopedChdir();

private:
    std::string previous_;
};

void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);
bool FileExists(const std::string &path);

// A ShortText of the bytes (NUL bytes included), cut to 255.
ShortText Text(const std::string &bytes);
std::string Bytes(const ShortText &text);

// A zeroed, closed text file (the record is too large for comfort on the stack).
std::unique_ptr<TextFile> NewTextFile();

// Opens path for reading into file; fails the test when the open fails.
void MustOpenRead(TextFile &file, const std::string &path);

// The result of one reading operation, as text:
//   "I"  ReadInt        -> the decimal value
//   "R"  ReadReal       -> the value printed with %.21Lg
//   "Ln" ReadLine(n)    -> "[bytes]", bytes outside 0x21..0x7E (and [ ] \) as \xHH
//   "S"  SkipLine       -> "S"
//   "A"  AtLineEnd      -> "1" or "0"
//   "E"  SeekLineEnd    -> "1" or "0"
//   "T"  TextEnded      -> "1" or "0"
//   "Z"  SeekTextEnd    -> "1" or "0"
//   "K"  ReadToken      -> "[bytes]" as for ReadLine, then "+" when more of the token follows
//   "Q"  ReadTokenRest  -> the same
// The pending error is left as it is.
std::string Perform(TextFile &file, const std::string &op);

// Performs the blank-separated operations of script in order. After each one
// a pending error is taken and shown as "!n" after its result. The results
// are joined with single blanks.
std::string RunScript(TextFile &file, const std::string &script);

// Shows bytes as Perform shows the result of ReadLine, without the brackets.
std::string Shown(const std::string &bytes);

// A token of length bytes that differ along it ("abc...z" over and over),
// so that a wrong cut shows.
std::string TokenOf(int length);

// The read block sizes that every reading test runs with.
std::vector<int> ReadBlockSizes();

// One row of a scripted table: a file's content, the script run over it,
// and what RunScript must give.
struct ScriptCase {
    const char *Name;
    std::string Content;
    std::string Script;
    std::string Expected;
};

void PrintTo(const ScriptCase &c, std::ostream *os);

// One row of a table at one read block size, a test of its own, with no
// error pending at the start, a fresh temporary directory, and the block size
// restored and every file closed afterwards.
template <class Row>
class BlockRowTest : public ::testing::TestWithParam<std::tuple<Row, int>> {
protected:
    void SetUp() override {
        savedBlock_ = TextReadBlock;
        TextReadBlock = std::get<1>(this->GetParam());
        TakeIoError();
    }
    void TearDown() override {
        for (auto &file : files_)
            if (file->Mode != TextClosed) CloseFile(*file);
        TakeIoError();
        TextReadBlock = savedBlock_;
    }

    const Row &TheRow() const { return std::get<0>(this->GetParam()); }

    // Writes content to a new file of the directory and opens it for reading.
    TextFile &OpenContent(const std::string &content) {
        std::string path = dir_.File("content" + std::to_string(files_.size() + 1) + ".txt");
        WriteBytes(path, content);
        files_.push_back(NewTextFile());
        MustOpenRead(*files_.back(), path);
        return *files_.back();
    }

    TempDir dir_;

private:
    int savedBlock_ = 0;
    std::vector<std::unique_ptr<TextFile>> files_;
};

// A row's words (support/RowName.h) and its block size.
std::string BlockRowName(const char *words, int block);

// The name generator of a BlockRowTest whose rows have a Name of words.
struct ByRowAndBlock {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Row, int>> &info) const {
        return BlockRowName(std::get<0>(info.param).Name, std::get<1>(info.param));
    }
};

// A row of a scripted table: its script over a file of its content.
class ScriptRowTest : public BlockRowTest<ScriptCase> {
protected:
    void ExpectRow() { EXPECT_EQ(RunScript(OpenContent(TheRow().Content), TheRow().Script), TheRow().Expected); }
};

// A reading test: run once per read block size, with no error pending at the
// start, a fresh temporary directory, and the block size restored afterwards.
class ReadBlockTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes content to a new file of the directory and opens it for reading.
    TextFile &OpenContent(const std::string &content);

    TempDir dir_;

private:
    int savedBlock_ = 0;
    std::vector<std::unique_ptr<TextFile>> files_;
    int fileCount_ = 0;
};

std::string BlockSizeName(const ::testing::TestParamInfo<int> &info);

// Sends the process's standard output (descriptor 1) to path. For children
// of death tests whose standard output is looked at afterwards.
void StdOutToFile(const std::string &path);

// The line RunError prints for code at a line of the source file whose
// number (support/SourceNumbers.h) is fileNumber.
std::string RunErrorLine(int code, uint16_t fileNumber, int line);

}  // namespace textfiles_test

#define INSTANTIATE_FOR_READ_BLOCKS(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(ReadBlocks, Suite, ::testing::ValuesIn(::textfiles_test::ReadBlockSizes()), \
                             ::textfiles_test::BlockSizeName)

// Every row of the table cases at every read block size.
#define INSTANTIATE_FOR_ROWS_AND_BLOCKS(Suite, cases)                                                              \
    INSTANTIATE_TEST_SUITE_P(                                                                                      \
        Rows, Suite,                                                                                               \
        ::testing::Combine(::testing::ValuesIn(cases), ::testing::ValuesIn(::textfiles_test::ReadBlockSizes())), \
        ::textfiles_test::ByRowAndBlock())
