// SeekAnyLineEnd and SkipAnyLine: lines that end at CR LF, at a CR or at an
// LF alone.
#include <algorithm>
#include <cstddef>

#include "textfiles/OutputReading.h"
#include "textfiles/TextInput.h"

namespace {

constexpr bytescan::AboveSpaceOrAnyOfThree LineStop{CarriageReturn, LineFeed, TextEndByte};
constexpr std::ptrdiff_t FewBlanks = 8;

// The first token byte, line end or 0x1A in [from, end). The blanks between
// two tokens are mostly few, so the first bytes are looked at one by one and
// only a longer run goes to the bulk scan.
const unsigned char *FindLineStop(const unsigned char *from, const unsigned char *end) {
    const unsigned char *near = from + std::min(end - from, FewBlanks);
    for (const unsigned char *at = from; at < near; ++at)
        if (LineStop.Byte(*at)) return at;
    return FindAboveSpaceOrAnyOfThree(near, end, LineStop.A, LineStop.B, LineStop.C);
}

}  // namespace

bool SeekAnyLineEnd(TextFile &file) {
    if (!ReadyForReading(file)) return true;
    while (BufferHasUnread(file)) {
        const unsigned char *stop = FindLineStop(UnreadStart(file), UnreadEnd(file));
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
