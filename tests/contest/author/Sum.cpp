// Task SUM: the test input holds two numbers, the answer is their sum.
#include "checker/Judgment.h"

namespace {

RowVerdict Judge(int32_t sum) {
    int32_t given = 0;
    if (!TryReadInt(OutFile, &given)) return Reject(MessageFormatError);
    return given == sum ? Accept() : Reject("HIBA: %d helyett %d", sum, given);
}

}  // namespace

void CheckTest() {
    int32_t a = ReadInt(InpFile, -1000, 1000);
    int32_t b = ReadInt(InpFile, -1000, 1000);
    Record(1, Judge(a + b));
}
