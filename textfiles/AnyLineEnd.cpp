// SeekAnyLineEnd and SkipAnyLine: lines that end at CR LF, at a CR or at an
// LF alone.
#include "textfiles/OutputReading.h"
#include "textfiles/TextInput.h"

bool SeekAnyLineEnd(TextFile &file) {
    if (!ReadyForReading(file)) return true;
    while (BufferHasUnread(file)) {
        const unsigned char *stop =
            FindAboveSpaceOrAnyOfThree(UnreadStart(file), UnreadEnd(file), CarriageReturn, LineFeed, TextEndByte);
        ConsumeTo(file, stop);
        if (stop != UnreadEnd(file)) return *stop <= ' ';  // a line end, or 0x1A
    }
    return true;
}

void SkipAnyLine(TextFile &file) {
    if (!ReadyForReading(file)) return;
    while (BufferHasUnread(file)) {
        const unsigned char *stop = FindAnyOfThree(UnreadStart(file), UnreadEnd(file), CarriageReturn, LineFeed, TextEndByte);
        ConsumeTo(file, stop);
        if (stop == UnreadEnd(file)) continue;
        if (*stop == TextEndByte) return;
        bool carriageReturn = *stop == CarriageReturn;
        ConsumeByte(file);  // the CR or the LF, and an LF right after a CR
        if (carriageReturn && PeekByte(file) == LineFeed) ConsumeByte(file);
        return;
    }
}
