// The 48-bit real: storing rounds to a 40-bit significand, loading is exact.
#include "textfiles/TextFiles.h"

#include <cmath>

namespace {

constexpr int ExponentBias = 129;
constexpr int KeptBits = 40;
constexpr uint64_t FractionMask = (uint64_t{1} << (KeptBits - 1)) - 1;
constexpr uint8_t SignBit = 0x80;

}  // namespace

Float48 StoreFloat48(long double x, CodePlace at) {
    Float48 stored{};
    if (!std::isfinite(x)) RunError(205, at);
    long double magnitude = fabsl(x);
    // Zero of either sign leaves here as six zero bytes. The smallest magnitude kept, 2^-128, gets
    // exponent byte 1, so byte 0 stays free to mean zero.
    if (magnitude < ldexpl(1.0L, -128)) return stored;
    int exponent;
    // magnitude = significand x 2^(exponent - 64), significand in [2^63, 2^64).
    uint64_t significand = static_cast<uint64_t>(ldexpl(frexpl(magnitude, &exponent), 64));
    const int dropped = 64 - KeptBits;
    uint64_t kept = significand >> dropped;
    if ((significand >> (dropped - 1)) & 1) ++kept;
    // Only a significand of 40 ones carries, to exactly 2^40, so halving it loses nothing. The
    // range check has to follow: a value just below 2^127 can round up to it.
    if (kept >> KeptBits) {  // the rounding carried out of the significand
        kept >>= 1;
        ++exponent;
    }
    // Now magnitude = 1.fraction x 2^(exponent - 1).
    if (exponent - 1 >= 127) RunError(205, at);
    stored.Bytes[0] = static_cast<uint8_t>(exponent - 1 + ExponentBias);
    uint64_t fraction = kept & FractionMask;
    // The fifth byte receives just the top 7 of the 39 fraction bits, which leaves its high bit
    // clear for the sign.
    for (int i = 1; i <= 5; ++i, fraction >>= 8) stored.Bytes[i] = static_cast<uint8_t>(fraction & 0xFF);
    if (std::signbit(x)) stored.Bytes[5] |= SignBit;
    return stored;
}

long double LoadFloat48(const Float48 &value) {
    if (value.Bytes[0] == 0) return 0.0L;
    uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = fraction << 8 | value.Bytes[i];
    fraction &= FractionMask;
    // Puts back the leading 1 that storing masked off. For 1.0 the exponent byte is 129 and the
    // fraction 0, giving 2^39 x 2^-39.
    long double magnitude = ldexpl(static_cast<long double>(fraction | (FractionMask + 1)),
                                   value.Bytes[0] - ExponentBias - (KeptBits - 1));
    return value.Bytes[5] & SignBit ? -magnitude : magnitude;
}
