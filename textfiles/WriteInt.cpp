// WriteInt: an integer right-aligned in a field.
#include "textfiles/TextOutput.h"

// Builds the decimal text backwards from the array's end, then puts padding and text.
void WriteInt(TextFile &file, int32_t v, int16_t width) {
    if (!ReadyForWriting(file)) return;
    unsigned char digits[11];
    int length = 0;
    // Widening before negating lets -2147483648 become 2147483648, whose ten digits and sign fill
    // all 11 bytes.
    int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
    do {
        digits[sizeof digits - 1 - length++] = static_cast<unsigned char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (v < 0) digits[sizeof digits - 1 - length++] = '-';
    PutSpaces(file, width - length);
    PutBytes(file, digits + sizeof digits - length, length);
}
