// ReadReal and ParseReal: the real syntax, in a file and in a text.
#include "textfiles/TextInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int RealTokenLimit = 64;
constexpr int32_t ExponentLimit = 4998;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool SplitReal(const unsigned char *bytes, int length, RealParts &parts) {
    // Counted in locals: a store through the char array could alias them.
    int at = 0, count = 0, fractionDigits = 0;
    parts.Exponent = 0;
    parts.Negative = false;
    if (at < length && (bytes[at] == '+' || bytes[at] == '-')) parts.Negative = bytes[at++] == '-';
    for (; at < length && IsDigit(bytes[at]); ++at) parts.Digits[count++] = static_cast<char>(bytes[at]);
    bool mantissaSeen = count > 0;
    if (at < length && bytes[at] == '.') {
        mantissaSeen = true;
        for (++at; at < length && IsDigit(bytes[at]); ++at, ++fractionDigits)
            parts.Digits[count++] = static_cast<char>(bytes[at]);
    }
    parts.DigitCount = count;
    parts.FractionDigits = fractionDigits;
    if (!mantissaSeen) return false;
    if (at == length) return true;
    if (bytes[at] != 'E' && bytes[at] != 'e') return false;
    ++at;
    return ParseInteger(bytes + at, length - at, &parts.Exponent) && parts.Exponent >= -ExponentLimit &&
           parts.Exponent <= ExponentLimit;
}

namespace {

// digits x 10^(exponent - fraction digits), rounded to nearest by the C
// library; false when the magnitude is too large for long double.
bool ValueOf(const RealParts &parts, long double *value) {
    if (parts.DigitCount == 0) {
        *value = 0.0L;
        return true;
    }
    char decimal[sizeof parts.Digits + 16];
    snprintf(decimal, sizeof decimal, "%.*se%d", parts.DigitCount, parts.Digits,
             static_cast<int>(parts.Exponent - parts.FractionDigits));
    long double magnitude = strtold(decimal, nullptr);
    if (std::isinf(magnitude)) return false;
    *value = parts.Negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

long double ReadReal(TextFile &file) {
    if (!ReadyForReading(file)) return 0.0L;
    Token token;
    GatherToken(file, token, RealTokenLimit);
    if (token.Length == 0) return 0.0L;
    RealParts parts;
    long double value = 0.0L;
    if (SplitReal(token.Bytes, token.Length, parts) && ValueOf(parts, &value)) return value;
    if (IoError == 0) SetIoError(106);
    return 0.0L;
}

bool ParseReal(const ShortText &text, long double *value) {
    RealParts parts;
    long double parsed = 0.0L;
    // A longer token is never one real: ReadReal would read it as two.
    if (text.Length == 0 || text.Length > RealTokenLimit) return false;
    if (!SplitReal(text.Bytes, text.Length, parts) || !ValueOf(parts, &parsed)) return false;
    *value = parsed;
    return true;
}
