/*
 * Converts run times and limits into the checkers' ticks and packs the time file's bytes.
 */
#include "runner/TimeFile.h"

#include <cmath>
#include <limits>

#include "report/CheckerContract.h"

namespace runner {

std::int32_t TicksOf(std::int64_t microseconds) {
    if (microseconds <= 0) return 0;
    constexpr std::int64_t period = std::int64_t{TickPeriodSeconds} * 1000000;  // in microseconds
    // Adding period - 1 makes the division round up: 1000000 microseconds are 18.2 ticks and give
    // 19.
    const std::int64_t ticks = (microseconds * TicksPerPeriod + (period - 1)) / period;
    return ticks > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(ticks);
}

std::int32_t TicksAbove(long double limitSeconds) {
    const long double passing = std::floor(limitSeconds * TicksPerPeriod / TickPeriodSeconds);
    // Tested before the cast, which is undefined for a value that does not fit. A limit of 1
    // second has 18 passing ticks and gives 19.
    if (passing >= std::numeric_limits<std::int32_t>::max() - 1) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(passing < 0 ? 0 : passing) + 1;
}

std::string TimeFileBytes(std::int32_t ticks, std::int32_t second) {
    std::string bytes;
    // The shift works on the unsigned value, so -1 becomes four FF bytes and 19 becomes 13 00 00
    // 00.
    for (std::int32_t value : {ticks, second})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The index is not checked: test must be at least 1.
char TestSuffix(int test) { return TestSuffixes[test - 1]; }

}  // namespace runner
