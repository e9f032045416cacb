// The framework's range and overflow checks. Internal to the framework.
#pragma once

#include <cstdint>

#include "textfiles/TextFiles.h"

// Stops the run with 201 unless low <= value <= high.
void CheckRange(int64_t value, int64_t low, int64_t high,
                CodePlace at = CodePlace::Here());

// A number read as 32 bits, checked to fit a 16-bit field (201).
int16_t To16(int32_t value, CodePlace at = CodePlace::Here());

// a + b in 16 bits; 215 on overflow.
int16_t Add16(int16_t a, int16_t b, CodePlace at = CodePlace::Here());
