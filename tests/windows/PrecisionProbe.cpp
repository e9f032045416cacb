// A Windows program that shows the host's start-up giving real arithmetic
// its 64-bit significand, whatever precision the runtime started with. It
// prints the precision it found, then sets 53 bits (what some runtimes
// start with) and shows that 1 + 2^-63 is then 1, and that after
// PlatformStart it is not. Exit status 0 only when both hold.
#include <cstring>

#include "platform/Platform.h"

namespace {

unsigned short ControlWord() {
    unsigned short control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

void SetControlWord(unsigned short control) { __asm__ volatile("fldcw %0" : : "m"(control)); }

// 1 + 2^-63, through memory, so that nothing is folded at compile time.
bool OnePlusTinyDiffersFromOne() {
    volatile long double one = 1.0L;
    volatile long double tiny = 1.0L / 9223372036854775808.0L;  // 2^-63
    volatile long double sum = one + tiny;
    return sum != one;
}

void Print(const char *line) {
    PlatformWrite(PlatformStandardOutput(), reinterpret_cast<const unsigned char *>(line), static_cast<int>(strlen(line)));
}

const char *PrecisionName(unsigned short control) {
    switch ((control >> 8) & 3) {
    case 0: return "24";
    case 2: return "53";
    case 3: return "64";
    default: return "reserved";
    }
}

}  // namespace

int main() {
    unsigned short atStart = ControlWord();
    SetControlWord(static_cast<unsigned short>((atStart & ~0x0300) | 0x0200));
    bool lostAt53 = !OnePlusTinyDiffersFromOne();
    PlatformStart();
    bool keptAfterStart = OnePlusTinyDiffersFromOne();
    Print("precision at start: ");
    Print(PrecisionName(atStart));
    Print(" bits\r\n");
    Print(lostAt53 ? "53 bits: 1 + 2^-63 is 1\r\n" : "53 bits: 1 + 2^-63 is not 1\r\n");
    Print(keptAfterStart ? "after PlatformStart: 1 + 2^-63 is not 1\r\n" : "after PlatformStart: 1 + 2^-63 is 1\r\n");
    PlatformExit(lostAt53 && keptAfterStart ? 0 : 1);
}
