// A judgment with a fault that one test alone never shows: the total it
// compares is kept from one test to the next (CheckTest never clears it).
// The task: the contestant's numbers must add up to the expected number.
// Only the kit's own test builds it, to show that a case of several tests
// catches the fault.
#include "checker/Judgment.h"

namespace {

int64_t Total = 0;  // the fault: cleared once, at the start of the run

}  // namespace

void CheckTest() {
    int32_t expected = ReadInt(ExpFile, INT32_MIN, INT32_MAX);
    while (!SeekTextEnd(OutFile) && IoError == 0) Total += ReadInt(OutFile);
    bool right = TakeIoError() == 0 && Total == expected;
    Record(1, right ? Accept() : Reject(MessageWrong));
}
