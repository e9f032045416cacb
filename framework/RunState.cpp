// The run state and its checked table entries.
#include "framework/Framework.h"
#include "framework/FrameworkInternal.h"
#include "framework/RangeChecks.h"

// Holds the state one run shares and hands out table entries by reference, once their 1-based row
// and test numbers pass a range check.
TaskRecord Task{};
int16_t NumTests = 0;
// 0 until the first NextTest, so SetScore before then stops with 201.
int16_t CurTest = 0;
ShortText TestDir{};
ShortText TaskName{};
ShortText TestSuffix{};
ShortText InpName{}, ExpName{}, OutName{}, TimeName{};
TextFile InpFile{};
TextFile ExpFile{};
TextFile OutFile{};
RecordFile TimeFile{};
TextFile ContestFile{};
// Taken while the contest file is open, and compared with outputs after it closes.
FileIdentity ContestIdentity{};
TextFile GradeFile{};
TaskRecord OtherTask{};

namespace {
// The limits are the table's capacity, not the task's own Rows and Tests.
void CheckEntry(int row, int test, CodePlace at) {
    CheckRange(row, 1, MaxRows, at);
    CheckRange(test, 1, MaxTests, at);
}
}  // namespace

unsigned char TestChar(int test, CodePlace at) {
    CheckRange(test, 1, MaxTests, at);
    return static_cast<unsigned char>(TestSuffixes[test - 1]);
}

int16_t &MaxScoreAt(TaskRecord &task, int row, int test, CodePlace at) {
    CheckEntry(row, test, at);
    return task.MaxScore[row - 1][test - 1];
}

int16_t &ScoreAt(TaskRecord &task, int row, int test, CodePlace at) {
    CheckEntry(row, test, at);
    return task.Score[row - 1][test - 1];
}

MessageText &MsgAt(TaskRecord &task, int row, int test, CodePlace at) {
    CheckEntry(row, test, at);
    return task.Msg[row - 1][test - 1];
}

// Times have no row: test 1 is Time[0] whatever the row.
int32_t &TimeAt(TaskRecord &task, int test, CodePlace at) {
    CheckRange(test, 1, MaxTests, at);
    return task.Time[test - 1];
}
