// SkipAlikeTokens: what two files hold alike, passed many bytes at a time.
#include <algorithm>

#include "textfiles/OutputReading.h"
#include "textfiles/TextInput.h"

namespace {

// Right after the last blank in [from, to), or from when there is none: a
// token that the alike run ends in may go on differently in the two files.
const unsigned char *AfterLastBlank(const unsigned char *from, const unsigned char *to) {
    while (to != from && to[-1] > ' ') --to;
    return to;
}

// The first byte of [from, to) that the run must stop before.
const unsigned char *FirstStop(const unsigned char *from, const unsigned char *to, bool withinLine) {
    const unsigned char *stop = FindEither(from, to, TextEndByte, withinLine ? CarriageReturn : TextEndByte);
    return withinLine ? FindEither(from, stop, LineFeed, LineFeed) : stop;
}

}  // namespace

void SkipAlikeTokens(TextFile &a, TextFile &b, bool withinLine) {
    if (!ReadyForReading(a) || !ReadyForReading(b)) return;
    while (BufferHasUnread(a) && BufferHasUnread(b)) {
        const unsigned char *aFrom = UnreadStart(a), *bFrom = UnreadStart(b);
        long count = std::min(a.Filled - a.Next, b.Filled - b.Next);
        const unsigned char *alikeEnd = aFrom + AlikeBytes(aFrom, bFrom, count);
        const unsigned char *passed = AfterLastBlank(aFrom, FirstStop(aFrom, alikeEnd, withinLine));
        ConsumeTo(a, passed);
        ConsumeTo(b, bFrom + (passed - aFrom));
        // Only a buffer taken whole may be refilled and the run go on.
        if (passed - aFrom != count) return;
    }
}
