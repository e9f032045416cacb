// StartRun sets real arithmetic to the 64-bit significand, whatever the
// runtime left in the x87 control word: a runtime that set it to 53 bits
// (as some Windows runtimes do) would make 1 + 2^-63 equal 1.
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

#include "textfiles/TextFiles.h"

namespace {

void SetPrecisionTo53Bits() {
    unsigned short control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & ~0x0300) | 0x0200);  // precision control 10: 53 bits
    __asm__ volatile("fldcw %0" : : "m"(control));
}

// 1 + 2^-63 computed at run time; volatile keeps the compiler from folding it.
bool SmallestStepCounts() {
    volatile long double one = 1.0L;
    volatile long double step = ldexpl(1.0L, -63);
    volatile long double sum = one + step;
    return sum != one;
}

TEST(PrecisionDeathTest, StartRunRestoresTheFullSignificand) {
    EXPECT_EXIT(
        {
            SetPrecisionTo53Bits();
            if (SmallestStepCounts()) _exit(10);  // the 53-bit setting did not take: nothing is shown
            StartRun();
            _exit(SmallestStepCounts() ? 0 : 11);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
