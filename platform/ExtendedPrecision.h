// Real arithmetic with the 64-bit significand, for every host on x86.
//
// The build checks that long double is the 80-bit extended format, but the
// x87 control word decides at run time how many significand bits its
// arithmetic keeps, and a runtime may have set it to 53 (some Windows
// runtimes do). Each host calls UseExtendedPrecision once at start.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
inline void UseExtendedPrecision() {
    unsigned short control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>(control | 0x0300);  // precision control: 64 bits
    __asm__ volatile("fldcw %0" : : "m"(control));
}
#else
#error "the checker's reals need the x87 80-bit extended format"
#endif
