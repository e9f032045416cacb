// Task DIV, the README's example judgment: the test input holds a number n
// above 1, and the answer is a divisor of n other than 1 and n, or 0 when n
// is a prime. Any such divisor is right; the expected output holds one of
// them, or 0, and so tells whether there is any.
#include "checker/Judgment.h"

namespace {

RowVerdict Judge(int32_t n, bool prime) {
    if (SeekTextEnd(OutFile)) return Reject(MessageTooFew);
    int32_t d = ReadInt(OutFile);
    if (IoError == 106) {  // a token that is no integer: the contestant's fault
        TakeIoError();
        return Reject(MessageFormatError);
    }
    if (!SeekTextEnd(OutFile)) return Reject(MessageTooMany);
    bool right = prime ? d == 0 : d > 1 && d < n && n % d == 0;
    return right ? Accept() : Reject(MessageWrong);
}

}  // namespace

void CheckTest() {
    // Test material that is missing, no number or out of range stops the run.
    int32_t n = ReadInt(InpFile, 2, INT32_MAX);
    int32_t divisor = ReadInt(ExpFile, 0, n - 1);
    Require(divisor == 0 || (divisor > 1 && n % divisor == 0));
    Record(1, Judge(n, divisor == 0));  // so does a file the host fails to read
}
