// The set-of-numbers task (build target checker): its judgment of one test.
// Run-time error locations print this file's line numbers: keep the lines in place.
#include "checker/Judgment.h"

namespace {

// The numbers an answer can hold. Expected numbers outside this range are
// test data the checker cannot mark; they are ignored.
constexpr int32_t LowestValue = 1;
constexpr int32_t HighestValue = 40;

// Used[v] (v in 1..40): v is expected and not yet given. Entry 0 is unused.
struct Marks {
    bool Used[HighestValue + 1];
};

bool InAnswerRange(int32_t v) { return v >= LowestValue && v <= HighestValue; }

// Marks AnswerCount numbers of the expected output. Errors stay pending.
// The count of numbers read never passes answerCount, so even 2147483647
// cannot overflow it.
void MarkExpected(Marks &marks, int32_t answerCount) {
    for (int32_t read = 0; read < answerCount; ++read) {
        // With an error pending or the text ended, every further read would
        // consume nothing and yield 0, which marks nothing.
        if (read > 0 && (IoError != 0 || TextEnded(ExpFile))) break;
        int32_t v = ReadInt(ExpFile);
        if (InAnswerRange(v)) marks.Used[v] = true;
    }
}

enum PassResult { PassGiven, PassFormatError, PassWrong };

// One pass of the judgment: the next number of the contestant's first line.
PassResult JudgePass(Marks &marks) {
    bool hasNumber = !AtLineEnd(OutFile);
    int32_t v = hasNumber ? ReadInt(OutFile) : 0;
    if (TakeIoError() != 0) return PassFormatError;
    if (!hasNumber || !InAnswerRange(v) || !marks.Used[v]) return PassWrong;
    marks.Used[v] = false;
    return PassGiven;
}

}  // namespace

void CheckTest() {
    int32_t valueCount = ReadInt(InpFile);
    int32_t answerCount = ReadInt(InpFile);
    int32_t extraValue = ReadInt(InpFile);
    SkipLine(InpFile);
    CheckIo();
    (void)valueCount;  // the answer's range; marking keeps to 1..40 whatever it says
    (void)extraValue;

    Marks marks{};
    MarkExpected(marks, answerCount);
    // A pass that succeeds clears an entry, so at most 40 passes succeed.
    for (int32_t given = 0; given < answerCount; ++given) {
        switch (JudgePass(marks)) {
        case PassGiven: continue;
        case PassFormatError: SetMessage(1, MessageFormatError); return;
        case PassWrong: SetMessage(1, MessageWrong); return;
        }
    }
    bool lineEnded = SeekLineEnd(OutFile);
    CheckIo();
    if (lineEnded) {
        SetScore(1, 1);
        SetMessage(1, MessageCorrect);
    } else {
        SetMessage(1, MessageTooManyNumbers);
    }
}
