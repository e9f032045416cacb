// Task DIV, the README's example judgment: the test input holds a number n
// above 1, and the answer is a divisor of n other than 1 and n, or 0 when n
// is a prime. Any such divisor is right; the expected output holds one of
// them, or 0, and so tells whether there is any.
#include "checker/Judgment.h"

namespace {

const char Correct[] = "HELYES";
const char Wrong[] = "HIBA: A megold\xE1s hib\xA0s";
const char NotANumber[] = "HIBA: Output form\xE1tum hiba";
const char TooMany[] = "HIBA: T\x94" "bb adatot \xA1rt ki";
const char TooFew[] = "HIBA: Kevesebb adatot \xA1rt ki";

const char *Verdict(int32_t n, bool prime) {
    if (SeekTextEnd(OutFile)) return TooFew;
    int32_t d = ReadInt(OutFile);
    if (IoError == 106) {  // a token that is no integer: the contestant's fault
        TakeIoError();
        return NotANumber;
    }
    if (!SeekTextEnd(OutFile)) return TooMany;
    if (prime) return d == 0 ? Correct : Wrong;
    return d > 1 && d < n && n % d == 0 ? Correct : Wrong;
}

}  // namespace

void CheckTest() {
    int32_t n = ReadInt(InpFile);
    bool prime = ReadInt(ExpFile) == 0;
    CheckIo();  // test material that cannot be read stops the run
    const char *verdict = Verdict(n, prime);
    CheckIo();  // so does a file the host fails to read
    if (verdict == Correct) SetScore(1, MaxScore(1));
    SetMessage(1, verdict);
}
