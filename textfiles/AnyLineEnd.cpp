// SeekAnyLineEnd and SkipAnyLine: lines that end at CR LF, at a CR or at an
// LF alone.
#include "textfiles/OutputReading.h"
#include "textfiles/TextInput.h"

namespace {

// The first 0x1A in [from, to), or to: the blanks before a line end may
// hide the end of the text.
const unsigned char *TextEndWithin(const unsigned char *from, const unsigned char *to) {
    return FindEither(from, to, TextEndByte, TextEndByte);
}

}  // namespace

bool SeekAnyLineEnd(TextFile &file) {
    if (!ReadyForReading(file)) return true;
    while (BufferHasUnread(file)) {
        const unsigned char *from = UnreadStart(file);
        const unsigned char *stop = FindAboveSpaceOrEither(from, UnreadEnd(file), CarriageReturn, LineFeed);
        const unsigned char *textEnd = TextEndWithin(from, stop);
        ConsumeTo(file, textEnd);
        if (textEnd != stop) return true;
        if (stop != UnreadEnd(file)) return *stop <= ' ';
    }
    return true;
}

void SkipAnyLine(TextFile &file) {
    if (!ReadyForReading(file)) return;
    while (BufferHasUnread(file)) {
        const unsigned char *from = UnreadStart(file);
        const unsigned char *stop = FindEither(from, UnreadEnd(file), CarriageReturn, LineFeed);
        const unsigned char *textEnd = TextEndWithin(from, stop);
        ConsumeTo(file, textEnd);
        if (textEnd != stop) return;
        if (stop == UnreadEnd(file)) continue;
        bool carriageReturn = *stop == CarriageReturn;
        ConsumeByte(file);  // the CR or the LF, and an LF right after a CR
        if (carriageReturn && PeekByte(file) == LineFeed) ConsumeByte(file);
        return;
    }
}
