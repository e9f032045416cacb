// The framework's range and overflow checks: each stops the run through
// RunError at the caller's place, so the location names the checked step.
#include "framework/RangeChecks.h"

#include "textfiles/TextFiles.h"

void CheckRange(int64_t value, int64_t low, int64_t high, CodePlace at) {
    if (value < low || value > high) RunError(201, at);
}

int16_t To16(int32_t value, CodePlace at) {
    CheckRange(value, INT16_MIN, INT16_MAX, at);
    return static_cast<int16_t>(value);
}

int16_t Add16(int16_t a, int16_t b, CodePlace at) {
    int32_t sum = int32_t{a} + b;
    if (sum < INT16_MIN || sum > INT16_MAX) RunError(215, at);
    return static_cast<int16_t>(sum);
}
