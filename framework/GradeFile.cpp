// Recording results, and the grade file that ends a run.
#include "framework/Framework.h"
#include "framework/FrameworkInternal.h"

namespace {

// Block 1: a line per row, each score right-aligned in 3 bytes.
void WriteScores(TextFile &grade) {
    for (int row = 1; row <= Task.Rows; ++row) {
        for (int test = 1; test <= NumTests; ++test) {
            WriteInt(grade, ScoreAt(Task, row, test), 3);
            CheckIo();
        }
        WriteLineEnd(grade);
        CheckIo();
    }
}

// Block 2: a line per test and row, "tt.r " and the message.
void WriteMessages(TextFile &grade) {
    for (int test = 1; test <= NumTests; ++test) {
        for (int row = 1; row <= Task.Rows; ++row) {
            WriteInt(grade, test, 2);
            WriteChar(grade, '.');
            WriteInt(grade, row, 1);
            WriteChar(grade, ' ');
            WriteText(grade, MsgAt(Task, row, test));
            WriteLineEnd(grade);
            CheckIo();
        }
    }
}

// Block 3: one line of the recorded times, each followed by a blank.
void WriteTimes(TextFile &grade) {
    for (int test = 1; test <= NumTests; ++test) {
        WriteInt(grade, TimeAt(Task, test));
        WriteChar(grade, ' ');
        CheckIo();
    }
    WriteLineEnd(grade);
    CheckIo();
}

void WriteGrade() {
    ShortText name = TaskName;
    AppendText(name, GradeExtension);
    OpenWrite(GradeFile, name);
    CheckIo();
    WriteScores(GradeFile);
    WriteMessages(GradeFile);
    WriteTimes(GradeFile);
    CloseFile(GradeFile);
    CheckIo();
}

}  // namespace

void SetScore(int16_t row, int16_t value, CodePlace at) { ScoreAt(Task, row, CurTest, at) = value; }

void SetMessage(int16_t row, const ShortText &text, CodePlace at) { StoreMessage(MsgAt(Task, row, CurTest, at), text); }

void SetMessage(int16_t row, const char *literal, CodePlace at) { SetMessage(row, TextOf(literal), at); }

void Finish() {
    if (CurTest == NumTests) CloseTestFiles();
    WriteGrade();
    EndRun(0);
}
