// Recording results: SetScore and SetMessage write one entry of the current
// test's column, and a row outside 1..5 or a current test outside 1..20
// stops the run with 201 at the caller's line. The run-time errors end the
// process, so those cases run in a child whose standard output goes to a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "TextTestSupport.h"
#include "framework/Framework.h"
#include "support/SourceNumbers.h"

namespace {

using textfiles_test::ReadBytes;
using textfiles_test::RunErrorLine;
using textfiles_test::Shown;
using textfiles_test::StdOutToFile;
using textfiles_test::TempDir;

// The calls whose lines the run-time errors name.
constexpr int SetScoreLine = __LINE__ + 1;
void SetScoreHere(int16_t row, int16_t value) { SetScore(row, value); }
// Each constant must stand on the line directly above its one-line function: __LINE__ + 1 is the
// number of the line that makes the call, and a line put between the two would make the expected
// error name the wrong place.
constexpr int SetMessageLine = __LINE__ + 1;
void SetMessageHere(int16_t row, const char *literal) { SetMessage(row, literal); }
constexpr int SetMessageTextLine = __LINE__ + 1;
void SetMessageTextHere(int16_t row, const char *literal) { SetMessage(row, TextOf(literal)); }

// Takes row and test counted from 1, as the setters do, while the table counts from 0: row 5, test
// 20 reads Msg[4][19]. Neither is checked here, so callers must stay inside the table. The length
// comes from the record, not from a closing zero byte.
std::string Message(int row, int test) {
    const MessageText &m = Task.Msg[row - 1][test - 1];
    return std::string(reinterpret_cast<const char *>(m.Bytes), m.Length);
}

struct Place {
    const char *Name;
    int16_t Row;
    int16_t Test;
};

void PrintTo(const Place &c, std::ostream *os) { *os << c.Name; }

// ---- Inside the table ---------------------------------------------------------

class RecordInRange : public ::testing::TestWithParam<Place> {
protected:
    // Task and CurTest are globals that outlive a test, so the table is cleared before and after
    // each case; the checks for 0 and empty entries depend on it.
    void SetUp() override { Task = TaskRecord{}; }
    void TearDown() override {
        Task = TaskRecord{};
        CurTest = 0;
    }
};

// Exactly the one entry changes: every other score stays 0 and every other
// message empty.
TEST_P(RecordInRange, WritesTheEntryOfTheRowAndTheCurrentTest) {
    const Place &c = GetParam();
    CurTest = c.Test;
    // The lowest 16-bit score, and 32767 below the highest, show that both ends of the range are
    // stored unchanged.
    SetScoreHere(c.Row, -32768);
    SetMessageHere(c.Row, "HIBA: literal");
    for (int row = 1; row <= MaxRows; ++row)
        for (int test = 1; test <= MaxTests; ++test) {
            bool ours = row == c.Row && test == c.Test;
            EXPECT_EQ(Task.Score[row - 1][test - 1], ours ? -32768 : 0) << "row " << row << ", test " << test;
            EXPECT_EQ(Message(row, test), ours ? "HIBA: literal" : "") << "row " << row << ", test " << test;
        }
    // A second write to the same entry must replace the first: "HELYES" has 6 bytes against the 13
    // of "HIBA: literal", so a length left over from before would show.
    SetScoreHere(c.Row, 32767);
    SetMessageTextHere(c.Row, "HELYES");
    EXPECT_EQ(Task.Score[c.Row - 1][c.Test - 1], 32767);
    EXPECT_EQ(Message(c.Row, c.Test), "HELYES");
}

const Place Corners[] = {
    {"Row1Test1", 1, 1},
    {"Row5Test1", 5, 1},
    {"Row1Test20", 1, 20},
    {"Row5Test20", 5, 20},
    {"Row3Test9", 3, 9},
};

INSTANTIATE_TEST_SUITE_P(Results, RecordInRange, ::testing::ValuesIn(Corners),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- Outside the table ----------------------------------------------------------

class RecordOutOfRangeDeathTest : public ::testing::TestWithParam<Place> {
protected:
    std::string Out() const { return dir_.File("stdout"); }
    TempDir dir_;
};

TEST_P(RecordOutOfRangeDeathTest, StopsWith201AtTheCallersLine) {
    const Place &c = GetParam();
    // _exit(0) is reached only if the call returns, and then the status is not 201 and the check
    // fails. The empty pattern accepts any standard error; the message itself is compared
    // afterwards from the file.
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            CurTest = c.Test;
            SetScoreHere(c.Row, 1);
            _exit(0);
        },
        ::testing::ExitedWithCode(201), "");
    std::string printed = ReadBytes(Out());
    EXPECT_EQ(printed, RunErrorLine(201, source_numbers::ResultsTest, SetScoreLine)) << Shown(printed);
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            CurTest = c.Test;
            SetMessageHere(c.Row, "HELYES");
            _exit(0);
        },
        ::testing::ExitedWithCode(201), "");
    printed = ReadBytes(Out());
    EXPECT_EQ(printed, RunErrorLine(201, source_numbers::ResultsTest, SetMessageLine)) << Shown(printed);
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            CurTest = c.Test;
            SetMessageTextHere(c.Row, "HELYES");
            _exit(0);
        },
        ::testing::ExitedWithCode(201), "");
    printed = ReadBytes(Out());
    EXPECT_EQ(printed, RunErrorLine(201, source_numbers::ResultsTest, SetMessageTextLine)) << Shown(printed);
}

// Both bounds are tried just outside, and both indexes need their own check: in a 5 by 20 table,
// row 1 with test 21 gives offset 0 * 20 + 20 = 20, the place of row 2, test 1, still within the
// whole table.
const Place Outside[] = {
    {"Row0", 0, 1},
    {"Row6", 6, 1},
    {"RowMinus1", -1, 1},
    {"Row6Test20", 6, 20},
    {"BeforeTheFirstTest", 1, 0},
    {"Test21", 1, 21},
    {"TestMinus1", 5, -1},
};

// Names become part of the test's name, where gtest takes no minus sign, hence "RowMinus1".
INSTANTIATE_TEST_SUITE_P(Results, RecordOutOfRangeDeathTest, ::testing::ValuesIn(Outside),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
