// What a judgment may know of the task and the current test.
#include "checker/Judgment.h"

int16_t TestNumber() { return CurTest; }

int16_t RowCount() {
    // Start-up stops at a section of more than MaxRows rows before any test
    // is judged; a negative count is none.
    return Task.Rows < 0 ? 0 : Task.Rows > MaxRows ? MaxRows : Task.Rows;
}

int16_t MaxScore(int16_t row, CodePlace at) { return MaxScoreAt(Task, row, CurTest, at); }
