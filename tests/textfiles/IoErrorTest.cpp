// The pending error code: with an error pending every read consumes nothing
// and yields its empty value and every write writes nothing; it stays until
// TakeIoError takes it. Also the errors for files in the wrong state and
// ReadRecord.
#include "TextTestSupport.h"

#include <cstring>

namespace textfiles_test {
namespace {

// Each reading operation, as a script names it, and its empty value.
struct ReadOp {
    const char *Name;
    const char *Op;
    // The result as Perform prints it: 0 for numbers, empty brackets for strings, S for SkipLine,
    // which has no value, and 1 for the end queries. Since those answer 1, a loop that waits for a
    // line end or the text end stops while an error is pending.
    const char *Empty;
};

void PrintTo(const ReadOp &op, std::ostream *os) { *os << op.Name; }

const ReadOp ReadOps[] = {{"ReadInt", "I", "0"},       {"ReadReal", "R", "0"},      {"ReadLine", "L255", "[]"},
                          {"SkipLine", "S", "S"},      {"AtLineEnd", "A", "1"},     {"SeekLineEnd", "E", "1"},
                          {"SeekTextEnd", "Z", "1"},   {"ReadToken", "K", "[]"},    {"ReadTokenRest", "Q", "[]"}};

// Leaves 104 pending through a failing read of a closed file.
void MakeErrorPending() {
    // Needs no other code pending, or ReadInt would do nothing and leave that code in place. The
    // code does not belong to the file: it stays after closed is destroyed. A failed ASSERT_EQ
    // returns from this helper only, and the calling test goes on.
    auto closed = NewTextFile();
    ReadInt(*closed);
    ASSERT_EQ(IoError, 104);
}

class PendingErrorRead : public BlockRowTest<ReadOp> {};

TEST_P(PendingErrorRead, ConsumesNothingAndYieldsItsEmptyValue) {
    const ReadOp &op = TheRow();
    TextFile &file = OpenContent("  12 x\r\nab");
    MakeErrorPending();
    // Perform leaves the pending code alone, while RunScript appends a code as !104 and takes it.
    // Running the operation twice shows that the first call did not clear the error.
    EXPECT_EQ(Perform(file, op.Op), op.Empty);
    EXPECT_EQ(Perform(file, op.Op), op.Empty);
    EXPECT_EQ(IoError, 104);
    EXPECT_EQ(TakeIoError(), 104);
    EXPECT_EQ(IoError, 0);
    // Both lines are still complete, leading blanks included, so the silenced calls moved nothing.
    EXPECT_EQ(RunScript(file, "L255 S L255"), "[\\x20\\x2012\\x20x] S [ab]");
}

// A file never opened, and one open for writing.
TEST_P(PendingErrorRead, OfAFileNotOpenForReadingSets104) {
    const ReadOp &op = TheRow();
    auto output = NewTextFile();
    OpenWrite(*output, Text(dir_.File("out.txt")));
    ASSERT_EQ(IoError, 0);
    auto closed = NewTextFile();
    EXPECT_EQ(RunScript(*closed, op.Op), std::string(op.Empty) + "!104") << "a file never opened";
    EXPECT_EQ(RunScript(*output, op.Op), std::string(op.Empty) + "!104") << "a file open for writing";
    CloseFile(*output);
    // 0 here shows that RunScript took both codes, as a successful close would have left one
    // pending.
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ReadBytes(dir_.File("out.txt")), "");
}

INSTANTIATE_FOR_ROWS_AND_BLOCKS(PendingErrorRead, ReadOps);

class PendingErrorTest : public ReadBlockTest {};

TEST_P(PendingErrorTest, ErrorSilencesEveryFileUntilTaken) {
    TextFile &first = OpenContent("1 2");
    TextFile &second = OpenContent("abc 7");
    EXPECT_EQ(RunScript(first, "I"), "1");
    // The token abc is consumed although it is invalid, so the next read of this file, after the
    // code is taken, gives 7.
    EXPECT_EQ(Perform(second, "I"), "0");  // abc: 106, left pending
    EXPECT_EQ(IoError, 106);
    // The error came from the second file, yet the first is silenced too: one code serves all
    // files.
    EXPECT_EQ(Perform(first, "I"), "0");
    EXPECT_EQ(Perform(second, "I"), "0");
    // A later successful operation does not clear it.
    EXPECT_EQ(IoError, 106);
    TempDir other;
    WriteBytes(other.File("x"), "9");
    auto third = NewTextFile();
    // Opening works with an error pending; the 9 read further down proves that the file was really
    // opened.
    OpenRead(*third, Text(other.File("x")));
    EXPECT_EQ(IoError, 106);
    EXPECT_EQ(TakeIoError(), 106);
    // Taking the code also clears it, so a second call gives 0.
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(RunScript(first, "I"), "2");
    EXPECT_EQ(RunScript(second, "I"), "7");
    EXPECT_EQ(RunScript(*third, "I"), "9");
    CloseFile(*third);
    EXPECT_EQ(TakeIoError(), 0);
}

INSTANTIATE_FOR_READ_BLOCKS(PendingErrorTest);

class IoErrorTest : public ::testing::Test {
protected:
    // The pending code is shared by the tests of the process, so it is dropped at both ends to
    // keep a failed test from silencing the next one.
    void SetUp() override { TakeIoError(); }
    void TearDown() override { TakeIoError(); }
    TempDir dir_;
};

// Every write of the table, once.
void WriteEach(TextFile &file) {
    WriteInt(file, -5, 3);
    WriteChar(file, 'c', 2);
    WriteText(file, "text", 6);
    WriteText(file, Text("short"));
    MessageText message{};
    StoreMessage(message, "HELYES");
    WriteText(file, message, 7);
    WriteLineEnd(file);
}

TEST_F(IoErrorTest, WritesWithAnErrorPendingWriteNothing) {
    auto file = NewTextFile();
    OpenWrite(*file, Text(dir_.File("out.txt")));
    ASSERT_EQ(IoError, 0);
    // Collected before the error, so it must still reach the file. The expected content ab shows
    // that nothing from WriteEach came between the two letters.
    WriteText(*file, "a");
    MakeErrorPending();
    WriteEach(*file);
    EXPECT_EQ(IoError, 104);
    TakeIoError();
    WriteText(*file, "b");
    MakeErrorPending();
    // CloseFile hands over what was collected, with the error still pending.
    CloseFile(*file);
    EXPECT_EQ(TakeIoError(), 104);
    EXPECT_EQ(ReadBytes(dir_.File("out.txt")), "ab");
}

TEST_F(IoErrorTest, WritesOfAFileNotOpenForWritingSet105) {
    WriteBytes(dir_.File("in.txt"), "42");
    auto input = NewTextFile();
    MustOpenRead(*input, dir_.File("in.txt"));
    auto closed = NewTextFile();
    // A file never opened and one open for reading give the same code. Each code is taken before
    // the next write, since a pending one would silence that write and hide its own result.
    for (TextFile *file : {closed.get(), input.get()}) {
        WriteInt(*file, 1);
        EXPECT_EQ(TakeIoError(), 105);
        WriteChar(*file, 'x');
        EXPECT_EQ(TakeIoError(), 105);
        WriteText(*file, "x");
        EXPECT_EQ(TakeIoError(), 105);
        // Writing an empty text with width 0 still sets 105: the file's state counts even when
        // there is nothing to write.
        WriteText(*file, "", 0);
        EXPECT_EQ(TakeIoError(), 105);
        WriteLineEnd(*file);
        EXPECT_EQ(TakeIoError(), 105);
    }
    // The refused writes did not disturb the reading position or the file's content.
    EXPECT_EQ(ReadInt(*input), 42);
    CloseFile(*input);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ReadBytes(dir_.File("in.txt")), "42");
}

TEST_F(IoErrorTest, ClosingAFileThatIsNotOpenSets103) {
    auto text = NewTextFile();
    CloseFile(*text);
    EXPECT_EQ(TakeIoError(), 103);
    WriteBytes(dir_.File("in.txt"), "1");
    MustOpenRead(*text, dir_.File("in.txt"));
    CloseFile(*text);
    EXPECT_EQ(TakeIoError(), 0);
    CloseFile(*text);
    EXPECT_EQ(TakeIoError(), 103);

    RecordFile records{};
    CloseFile(records);
    EXPECT_EQ(TakeIoError(), 103);
    // The file holds one byte and the record size is 4; opening does not require a whole record.
    OpenRecords(records, Text(dir_.File("in.txt")), 4);
    ASSERT_EQ(IoError, 0);
    CloseFile(records);
    EXPECT_EQ(TakeIoError(), 0);
    CloseFile(records);
    EXPECT_EQ(TakeIoError(), 103);
    // Closing replaces a pending code like any failure.
    MakeErrorPending();
    CloseFile(records);
    EXPECT_EQ(TakeIoError(), 103);
}

TEST_F(IoErrorTest, ReadRecordReadsWholeRecordsThen100) {
    // Record files are bytes: 0x1A, CR and NUL are data.
    WriteBytes(dir_.File("time.dat"), std::string("\x1A\r\n\0ABCDxy", 10));
    RecordFile records{};
    OpenRecords(records, Text(dir_.File("time.dat")), 4);
    ASSERT_EQ(IoError, 0);
    unsigned char record[4];
    ReadRecord(records, record);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(record), 4), std::string("\x1A\r\n\0", 4));
    ReadRecord(records, record);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(record), 4), "ABCD");
    ReadRecord(records, record);
    EXPECT_EQ(TakeIoError(), 100);
    // The end is not passed by trying again: each further read reports 100.
    ReadRecord(records, record);
    EXPECT_EQ(TakeIoError(), 100);
    CloseFile(records);
    EXPECT_EQ(TakeIoError(), 0);
    // A closed record file gives 103, where reading a closed text file gives 104.
    ReadRecord(records, record);
    EXPECT_EQ(TakeIoError(), 103);
}

// Unlike the text reads, ReadRecord does its work with a code pending. The 5 bytes allow one
// success and then one failure.
TEST_F(IoErrorTest, ReadRecordActsWhileAnErrorIsPending) {
    WriteBytes(dir_.File("time.dat"), "12345");
    RecordFile records{};
    OpenRecords(records, Text(dir_.File("time.dat")), 4);
    ASSERT_EQ(IoError, 0);
    MakeErrorPending();
    unsigned char record[4] = {};
    ReadRecord(records, record);
    EXPECT_EQ(IoError, 104);  // success leaves the pending code
    EXPECT_EQ(std::string(reinterpret_cast<char *>(record), 4), "1234");
    ReadRecord(records, record);
    EXPECT_EQ(IoError, 100);  // failure replaces it
    CloseFile(records);
    // The successful close leaves the 100 from the failed read pending.
    EXPECT_EQ(TakeIoError(), 100);
}

TEST_F(IoErrorTest, ReadRecordOfTheProbeSizeOnAShortFile) {
    // One byte less than the record size, so even the first read fails with 100.
    WriteBytes(dir_.File("ABC.exe"), std::string(127, 'x'));
    RecordFile records{};
    OpenRecords(records, Text(dir_.File("ABC.exe")), 128);
    ASSERT_EQ(IoError, 0);
    unsigned char record[128];
    ReadRecord(records, record);
    EXPECT_EQ(TakeIoError(), 100);
    CloseFile(records);
    EXPECT_EQ(TakeIoError(), 0);
}

}  // namespace
}  // namespace textfiles_test
