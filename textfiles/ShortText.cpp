// Bounded byte strings: every store keeps the first bytes that fit.
#include "textfiles/TextFiles.h"

#include <cstring>

namespace {

// Copies as much of bytes[0..count) as fits after the first length bytes of
// a buffer of capacity bytes; returns the new length.
int AppendBytes(unsigned char *buffer, int length, int capacity, const unsigned char *bytes, int count) {
    int room = capacity - length;
    int taken = count < room ? count : room;
    if (taken > 0) memcpy(buffer + length, bytes, taken);
    return length + (taken > 0 ? taken : 0);
}

int LiteralLength(const char *literal) { return static_cast<int>(strlen(literal)); }

const unsigned char *LiteralBytes(const char *literal) { return reinterpret_cast<const unsigned char *>(literal); }

}  // namespace

ShortText TextOf(const char *literal) {
    ShortText text{};
    AppendText(text, literal);
    return text;
}

void AppendText(ShortText &text, const ShortText &tail) {
    text.Length = static_cast<uint8_t>(AppendBytes(text.Bytes, text.Length, sizeof text.Bytes, tail.Bytes, tail.Length));
}

void AppendText(ShortText &text, const char *literal) {
    text.Length = static_cast<uint8_t>(
        AppendBytes(text.Bytes, text.Length, sizeof text.Bytes, LiteralBytes(literal), LiteralLength(literal)));
}

bool TextsEqual(const ShortText &a, const ShortText &b) {
    return a.Length == b.Length && memcmp(a.Bytes, b.Bytes, a.Length) == 0;
}

void StoreMessage(MessageText &message, const ShortText &text) {
    message.Length = static_cast<uint8_t>(AppendBytes(message.Bytes, 0, sizeof message.Bytes, text.Bytes, text.Length));
}

void StoreMessage(MessageText &message, const char *literal) {
    message.Length = static_cast<uint8_t>(
        AppendBytes(message.Bytes, 0, sizeof message.Bytes, LiteralBytes(literal), LiteralLength(literal)));
}
