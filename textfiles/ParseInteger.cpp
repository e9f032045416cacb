// The integer syntax of number tokens.
#include "textfiles/TextInput.h"

namespace {

int DigitValue(unsigned char c, int base) {
    int value = c >= '0' && c <= '9' ? c - '0'
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : 99;
    return value < base ? value : -1;
}

}  // namespace

bool ParseInteger(const unsigned char *bytes, int length, int32_t *value) {
    int at = 0;
    bool negative = false;
    if (at < length && (bytes[at] == '+' || bytes[at] == '-')) negative = bytes[at++] == '-';
    int base = 10;
    if (at < length && bytes[at] == '$') {
        base = 16;
        ++at;
    }
    if (at == length) return false;
    // Decimal: the magnitude of a 32-bit signed value; hexadecimal: any 32 bits.
    // Kept in 64 bits, a magnitude within the limit cannot overflow one step.
    uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
    uint64_t magnitude = 0;
    for (; at < length; ++at) {
        int digit = DigitValue(bytes[at], base);
        if (digit < 0) return false;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (magnitude > limit) return false;
    }
    // The bits read as two's complement; a minus sign negates them.
    uint32_t bits = static_cast<uint32_t>(magnitude);
    *value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}

bool ParseInt(const ShortText &text, int32_t *value) {
    // A longer token is never one integer: ReadInt would refuse it.
    if (text.Length == 0 || text.Length > IntegerTokenLimit) return false;
    return ParseInteger(text.Bytes, text.Length, value);
}
