// Writing: right-aligned fields, CR LF, the bytes on disk after CloseFile,
// and write failures of the host (a full file shows as 101).
#include "TextTestSupport.h"
#include "support/RowName.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <vector>

namespace textfiles_test {
namespace {

// Write holds the calls themselves, so one table can cover the different write functions, their
// default widths and sequences of several calls.
struct WriteCase {
    const char *Name;
    std::function<void(TextFile &)> Write;
    std::string Expected;
};

// A width is a minimum that counts the sign too: -5 has two bytes, so width 3 adds one blank,
// while 1234 in width 3 is written whole. Zero and negative widths add nothing. INT32_MIN has a
// row of its own because its positive counterpart does not fit in 32 bits; its 11 bytes get one
// blank in width 12.
const WriteCase WriteCases[] = {
    {"negative in a wider field", [](TextFile &f) { WriteInt(f, -5, 3); }, " -5"},
    {"four digits in width 3 are not cut", [](TextFile &f) { WriteInt(f, 1234, 3); }, "1234"},
    {"zero in width 0", [](TextFile &f) { WriteInt(f, 0, 0); }, "0"},
    {"default width is 0", [](TextFile &f) { WriteInt(f, 42); }, "42"},
    {"negative width", [](TextFile &f) { WriteInt(f, 7, -4); }, "7"},
    {"exact width", [](TextFile &f) { WriteInt(f, -12, 3); }, "-12"},
    {"no leading zeros", [](TextFile &f) { WriteInt(f, 1000, 6); }, "  1000"},
    {"INT32_MIN", [](TextFile &f) { WriteInt(f, INT32_MIN, 0); }, "-2147483648"},
    {"INT32_MIN in width 12", [](TextFile &f) { WriteInt(f, INT32_MIN, 12); }, " -2147483648"},
    {"INT32_MAX in width 11", [](TextFile &f) { WriteInt(f, INT32_MAX, 11); }, " 2147483647"},
    {"char in width 0", [](TextFile &f) { WriteChar(f, 'x', 0); }, "x"},
    {"char in width 1", [](TextFile &f) { WriteChar(f, 'x', 1); }, "x"},
    {"char in width 4", [](TextFile &f) { WriteChar(f, 'x', 4); }, "   x"},
    {"any byte as char", [](TextFile &f) { WriteChar(f, 0x00, 2); WriteChar(f, 0xFF); }, std::string(" \0\xFF", 3)},
    {"text in a wider field", [](TextFile &f) { WriteText(f, "abc", 5); }, "  abc"},
    {"text longer than its field", [](TextFile &f) { WriteText(f, "abc", 2); }, "abc"},
    {"empty text in width 3", [](TextFile &f) { WriteText(f, "", 3); }, "   "},
    {"empty text in width 0", [](TextFile &f) { WriteText(f, Text("")); }, ""},
    {"text bytes with NUL", [](TextFile &f) { WriteText(f, Text(std::string("a\0b", 3)), 4); },
     std::string(" a\0b", 4)},
    {"message text", [](TextFile &f) {
         // The seven bytes of the message get two blanks in width 9.
         MessageText m{};
         StoreMessage(m, "HIBA: x");
         WriteText(f, m, 9);
     }, "  HIBA: x"},
    {"line end", [](TextFile &f) { WriteLineEnd(f); }, "\r\n"},
    {"a grade line", [](TextFile &f) {
         WriteInt(f, 3, 2);
         WriteChar(f, ' ');
         WriteText(f, "HELYES");
         WriteLineEnd(f);
         WriteLineEnd(f);
     }, " 3 HELYES\r\n\r\n"},
    {"more than one buffer", [](TextFile &f) {
         // Fills the buffer three times and leaves ten bytes over for CloseFile to write. The
         // running letters help to show bytes lost, doubled or out of order where one buffer ends
         // and the next begins.
         for (int i = 0; i < 3 * TextBufferSize + 10; ++i) WriteChar(f, static_cast<unsigned char>('a' + i % 26));
     }, [] {
         // This lambda is called on the spot, so the row holds the finished bytes.
         std::string bytes;
         for (int i = 0; i < 3 * TextBufferSize + 10; ++i) bytes += static_cast<char>('a' + i % 26);
         return bytes;
     }()},
};

void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.Name; }

class WriteTest : public ::testing::Test {
protected:
    // IoError outlives a single test, so it is cleared on both sides: an older error cannot
    // disturb this test, nor one from here the next.
    void SetUp() override { TakeIoError(); }
    void TearDown() override { TakeIoError(); }
    TempDir dir_;
};

class WriteField : public WriteTest, public ::testing::WithParamInterface<WriteCase> {};

// The file is read back only after CloseFile, because until then the bytes may still be in the
// buffer or in the temporary file. IoError is looked at after the writes without being taken, so a
// write error would still be pending at the close.
TEST_P(WriteField, WritesTheBytesOfTheTable) {
    const WriteCase &c = GetParam();
    const std::string path = dir_.File("out.txt");
    auto file = NewTextFile();
    OpenWrite(*file, Text(path));
    ASSERT_EQ(IoError, 0);
    c.Write(*file);
    EXPECT_EQ(IoError, 0);
    CloseFile(*file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ReadBytes(path), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, WriteField, ::testing::ValuesIn(WriteCases), ByRowName());

TEST_F(WriteTest, OpenWriteEmptiesAnExistingFile) {
    const std::string path = dir_.File("grade.grd");
    // Longer than the new contents, so any old bytes left in the file would show after "new".
    WriteBytes(path, "old contents that are longer\r\n");
    auto file = NewTextFile();
    OpenWrite(*file, Text(path));
    ASSERT_EQ(IoError, 0);
    WriteText(*file, "new");
    CloseFile(*file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ReadBytes(path), "new");
}

// Names in the test directory, sorted.
std::vector<std::string> NamesIn(const std::string &directory) {
    std::vector<std::string> names;
    for (const auto &item : std::filesystem::directory_iterator(directory)) names.push_back(item.path().filename());
    // A directory iterator gives names in no fixed order; the tests compare them by position.
    std::sort(names.begin(), names.end());
    return names;
}

// Until CloseFile the name shows the old file, and the new bytes are in a
// temporary file of their own beside it.
TEST_F(WriteTest, TheNameShowsTheNewFileOnlyAfterCloseFile) {
    const std::string path = dir_.File("grade.grd");
    WriteBytes(path, "old\r\n");
    auto file = NewTextFile();
    OpenWrite(*file, Text(path));
    ASSERT_EQ(IoError, 0);
    for (int i = 0; i < TextBufferSize + 5; ++i) WriteChar(*file, 'n');  // one buffer handed over already
    // Bytes have already left the buffer, yet the name must still give the old contents.
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    std::vector<std::string> during = NamesIn(dir_.Path());
    // ASSERT and not EXPECT, since the lines below index both names. "grade.grd" sorts first as a
    // prefix of the temporary name.
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0], "grade.grd");
    EXPECT_TRUE(during[1].starts_with("grade.grd.") && during[1].ends_with(".tmp")) << during[1];
    CloseFile(*file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ReadBytes(path), std::string(TextBufferSize + 5, 'n'));
    // The temporary file must be gone under its own name, leaving just the finished one.
    EXPECT_EQ(NamesIn(dir_.Path()), std::vector<std::string>{"grade.grd"});
}

// Opening a file record again drops what it was writing: the name keeps the
// old file, and no temporary file stays.
TEST_F(WriteTest, ReopeningDropsAFileThatWasNotClosed) {
    const std::string path = dir_.File("grade.grd");
    WriteBytes(path, "old\r\n");
    auto file = NewTextFile();
    OpenWrite(*file, Text(path));
    for (int i = 0; i < TextBufferSize + 5; ++i) WriteChar(*file, 'n');
    // There is deliberately no CloseFile before this: opening the record again is what has to
    // discard the pending output.
    OpenRead(*file, Text(path));
    ASSERT_EQ(IoError, 0);
    // The line is "old" without its CR LF, which shows that the read goes to the old file and not
    // to the n's.
    EXPECT_EQ(ReadLine(*file, 255).Length, 3);
    CloseFile(*file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(NamesIn(dir_.Path()), std::vector<std::string>{"grade.grd"});
}

// Writes alternate between two open files, which are then closed in the opposite order, so a
// buffer or temporary file shared between records would mix their bytes. The second file uses
// width 3, giving "  0", " -1" and " -2".
TEST_F(WriteTest, FilesWrittenAtOnceKeepTheirOwnBytes) {
    auto first = NewTextFile();
    auto second = NewTextFile();
    OpenWrite(*first, Text(dir_.File("one")));
    OpenWrite(*second, Text(dir_.File("two")));
    ASSERT_EQ(IoError, 0);
    for (int i = 0; i < 3; ++i) {
        WriteInt(*first, i);
        WriteInt(*second, -i, 3);
    }
    CloseFile(*second);
    CloseFile(*first);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ReadBytes(dir_.File("one")), "012");
    EXPECT_EQ(ReadBytes(dir_.File("two")), "  0 -1 -2");
}

// In a child: limits files to limit bytes, writes count bytes to path, closes
// it and exits with the pending code.
[[noreturn]] void WriteUnderSizeLimit(const std::string &path, rlim_t limit, int count) {
    StartRun();  // ignores SIGXFSZ, so a write past the limit fails instead
    // Soft and hard limit are lowered together. The limit holds for the whole process, which is
    // why this runs in a child.
    struct rlimit size = {limit, limit};
    // 250 and 251 are none of the statuses in the table, so a failed set-up cannot pass for an
    // expected result.
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(250);
    TextFile *file = new TextFile{};
    OpenWrite(*file, Text(path));
    if (IoError != 0) _exit(251);
    // The loop does not stop at a failed write; the error stays pending through the remaining
    // writes and CloseFile until it is taken for the exit status.
    for (int i = 0; i < count; ++i) WriteChar(*file, 'z');
    CloseFile(*file);
    PlatformExit(TakeIoError());
}

struct FullFileCase {
    const char *Name;
    rlim_t Limit;
    int Count;
    int Status;
};

void PrintTo(const FullFileCase &c, std::ostream *os) { *os << c.Name; }

// Twenty bytes fit in the buffer, so they first meet the limit of 10 at CloseFile. 3 *
// TextBufferSize bytes fill the buffer repeatedly, so some go to the host while the loop is still
// running. Ten bytes under a limit of 10 must succeed: reaching the limit is no error, only
// passing it.
const FullFileCase FullFileCases[] = {
    {"fails at CloseFile", 10, 20, 101},
    {"fails at a later write", 1000, 3 * TextBufferSize, 101},
    {"exactly at the limit", 10, 10, 0},
};

class FullFile : public WriteTest, public ::testing::WithParamInterface<FullFileCase> {};

TEST_P(FullFile, ShowsAs101) {
    const FullFileCase &c = GetParam();
    const std::string path = dir_.File("full.txt");
    EXPECT_EXIT(WriteUnderSizeLimit(path, c.Limit, c.Count), ::testing::ExitedWithCode(c.Status), "");
    // The contents are checked only after a success; for the failing rows the exit status is the
    // whole expectation.
    if (c.Status == 0) {
        EXPECT_EQ(ReadBytes(path), std::string(c.Count, 'z'));
    }
}

INSTANTIATE_TEST_SUITE_P(WriteTest, FullFile, ::testing::ValuesIn(FullFileCases), ByRowName());

// The pipe is made in the child and its reading end closed there, so no reader is left and the
// write fails with EPIPE. The order matters: descriptor 1 must be the pipe before StartRun binds
// StdOut. The expected status is 199, not the 101 of a full file, so the two kinds of failure stay
// distinct; death by SIGPIPE would not count as an exit with a code at all.
TEST_F(WriteTest, AClosedPipeIsAFailureNotASignal) {
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) _exit(250);
            close(ends[0]);
            dup2(ends[1], 1);
            StartRun();  // binds StdOut to the pipe and ignores SIGPIPE
            WriteText(StdOut, "lost");
            WriteLineEnd(StdOut);  // standard output is handed over at line ends
            PlatformExit(IoError);
        },
        // The README's number for any other failure of a write.
        ::testing::ExitedWithCode(199), "");
}

}  // namespace
}  // namespace textfiles_test
