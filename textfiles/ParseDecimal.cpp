// ParseDecimal: a real of up to 255 bytes as its exact decimal digits.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "textfiles/OutputReading.h"
#include "textfiles/TextInput.h"

namespace {

// 0.Digits x 10^Exponent is below 10^4932 for an exponent up to 4932, so
// below the largest long double (about 1.19e4932); from 4934 on it is
// 10^4933 or more. Only in between does the rounding of the value decide.
constexpr int32_t SurelyFinite = 4932;
constexpr int32_t SurelyTooLarge = 4934;

// A magnitude in between: as ParseReal decides it, by the value the C library
// rounds it to.
bool RoundsToFinite(const DecimalReal &value) {
    char decimal[ShortTextLimit + 16] = "0.";
    for (int i = 0; i < value.DigitCount; ++i) decimal[2 + i] = static_cast<char>('0' + value.Digits[i]);
    snprintf(decimal + 2 + value.DigitCount, 16, "e%d", static_cast<int>(value.Exponent));
    return !std::isinf(strtold(decimal, nullptr));
}

}  // namespace

bool ParseDecimal(const ShortText &text, DecimalReal &value) {
    RealParts parts;
    if (text.Length == 0 || !SplitReal(text.Bytes, text.Length, parts)) return false;
    int first = 0, end = parts.DigitCount;
    while (first < end && parts.Digits[first] == '0') ++first;
    while (end > first && parts.Digits[end - 1] == '0') --end;
    value.DigitCount = static_cast<uint8_t>(end - first);
    value.Negative = parts.Negative && end > first;
    // digits x 10^(exponent - fraction digits) = 0.digits x 10^(that + count)
    value.Exponent = end > first ? parts.Exponent - parts.FractionDigits + (parts.DigitCount - first) : 0;
    for (int i = first; i < end; ++i) value.Digits[i - first] = static_cast<unsigned char>(parts.Digits[i] - '0');
    if (value.Exponent <= SurelyFinite) return true;
    return value.Exponent < SurelyTooLarge && RoundsToFinite(value);
}
