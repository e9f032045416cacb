// What a judgment may know of the task and the current test. Declared for
// the judgment in checker/Judgment.h, which no file of the entry includes
// beside the framework's headers (their declarations of the shared calls
// carry defaults of their own); the link joins the two.
#include "framework/Framework.h"

int16_t TestNumber() { return CurTest; }

int16_t RowCount() {
    // Start-up stops at a section of more than MaxRows rows before any test
    // is judged; a negative count is none.
    return Task.Rows < 0 ? 0 : Task.Rows > MaxRows ? MaxRows : Task.Rows;
}

int16_t MaxScore(int16_t row, CodePlace at) { return MaxScoreAt(Task, row, CurTest, at); }
