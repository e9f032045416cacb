// WriteChar and WriteText: bytes right-aligned in a field.
#include "textfiles/TextOutput.h"

#include <cstring>

namespace {

// Pads on the left and never truncates: length 3 in width 5 gets two spaces, while width 2 gives
// PutSpaces a count of -1, so it writes none and all three bytes follow.
void WriteField(TextFile &file, const unsigned char *bytes, int length, int width) {
    if (!ReadyForWriting(file)) return;
    PutSpaces(file, width - length);
    PutBytes(file, bytes, length);
}

}  // namespace

void WriteChar(TextFile &file, unsigned char c, int16_t width) { WriteField(file, &c, 1, width); }

void WriteText(TextFile &file, const ShortText &text, int16_t width) { WriteField(file, text.Bytes, text.Length, width); }

void WriteText(TextFile &file, const MessageText &text, int16_t width) { WriteField(file, text.Bytes, text.Length, width); }

void WriteText(TextFile &file, const char *literal, int16_t width) {
    WriteField(file, reinterpret_cast<const unsigned char *>(literal), static_cast<int>(strlen(literal)), width);
}

void WriteLineEnd(TextFile &file) {
    static const unsigned char lineEnd[2] = {0x0D, 0x0A};
    if (!ReadyForWriting(file)) return;
    PutBytes(file, lineEnd, 2);
    // A console file hands its bytes over at each line end instead of waiting for a full block,
    // unless an error is pending.
    if (file.Console && IoError == 0) HandOverOrFail(file);
}
