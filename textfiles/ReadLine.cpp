// ReadLine and SkipLine: whole lines.
#include "textfiles/TextInput.h"

#include <algorithm>
#include <cstring>

ShortText ReadLine(TextFile &file, int maxLength) {
    ShortText line{};
    if (!ReadyForReading(file)) return line;
    // Keeps the length within its one byte: 0 asks for 1 byte, 300 for 255.
    int limit = maxLength < 1 ? 1 : maxLength > 255 ? 255 : maxLength;
    // The line runs up to a CR or 0x1A.
    while (line.Length < limit && BufferHasUnread(file)) {
        const unsigned char *from = UnreadStart(file);
        const unsigned char *end = from + std::min(limit - line.Length, file.Filled - file.Next);
        const unsigned char *stop = FindEither(from, end, CarriageReturn, TextEndByte);
        memcpy(line.Bytes + line.Length, from, static_cast<size_t>(stop - from));
        line.Length = static_cast<uint8_t>(line.Length + (stop - from));
        ConsumeTo(file, stop);
        // Reaching end without a stop byte means the buffer or the limit ran out, and the loop
        // condition tells which. A stop byte stays unread, so a caller needs SkipLine to get to
        // the next line.
        if (stop != end) break;
    }
    return line;
}

void SkipLine(TextFile &file) {
    if (!ReadyForReading(file)) return;
    while (BufferHasUnread(file)) {
        const unsigned char *stop = FindEither(UnreadStart(file), UnreadEnd(file), CarriageReturn, TextEndByte);
        ConsumeTo(file, stop);
        if (stop == UnreadEnd(file)) continue;
        // The end byte is left in place, so later reads meet the end of the text again.
        if (*stop == TextEndByte) return;
        ConsumeByte(file);  // the CR, and an LF right after it
        if (PeekByte(file) == LineFeed) ConsumeByte(file);
        return;
    }
}
