// The time file the checkers read (TASK.st<n>): two signed 32-bit
// little-endian numbers, the run time in ticks of 5/91 s and a second number
// that, when negative, makes the grade file record 999.
#pragma once

#include <cstdint>
#include <string>

namespace runner {

// Ticks of a run time in microseconds, rounded up, so that a run over the
// limit never passes the checker's comparison (ticks x 5 / 91 <= limit).
std::int32_t TicksOf(std::int64_t microseconds);

// The fewest ticks the checker takes as over a limit of seconds.
std::int32_t TicksAbove(long double limitSeconds);

// The time file's 8 bytes.
std::string TimeFileBytes(std::int32_t ticks, std::int32_t second);

// The suffix character of test n, 1 to MaxTests (CheckerContract.h).
char TestSuffix(int test);

}  // namespace runner
