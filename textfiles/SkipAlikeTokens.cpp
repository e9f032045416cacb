// SkipAlikeTokens: what two files hold alike, passed many bytes at a time.
#include <algorithm>

#include "textfiles/OutputReading.h"
#include "textfiles/TextInput.h"

namespace {

// A run of alike bytes that ends within this many is left to the token
// reads: passing it would cost more than it saves (outputs laid out in other
// ways, where every token pair ends a run).
constexpr long ShortestRunPassed = 16;

// Right after the last blank in [from, to), or from when there is none: a
// token that the alike run ends in may go on differently in the two files.
const unsigned char *AfterLastBlank(const unsigned char *from, const unsigned char *to) {
    while (to != from && to[-1] > ' ') --to;
    return to;
}

// The first byte of [from, to) that the run must stop before.
const unsigned char *FirstStop(const unsigned char *from, const unsigned char *to, bool withinLine) {
    if (withinLine) return FindAnyOfThree(from, to, CarriageReturn, LineFeed, TextEndByte);
    return FindEither(from, to, TextEndByte, TextEndByte);
}

}  // namespace

void SkipAlikeTokens(TextFile &a, TextFile &b, bool withinLine) {
    if (!ReadyForReading(a) || !ReadyForReading(b)) return;
    while (BufferHasUnread(a) && BufferHasUnread(b)) {
        const unsigned char *aFrom = UnreadStart(a), *bFrom = UnreadStart(b);
        long count = std::min(a.Filled - a.Next, b.Filled - b.Next);
        long first = std::min(count, ShortestRunPassed);  // the common case, a short run, looked at first
        long alike = AlikeBytes(aFrom, bFrom, first);
        if (alike < first) return;
        alike += AlikeBytes(aFrom + first, bFrom + first, count - first);
        const unsigned char *alikeEnd = aFrom + alike;
        const unsigned char *passed = AfterLastBlank(aFrom, FirstStop(aFrom, alikeEnd, withinLine));
        ConsumeTo(a, passed);
        ConsumeTo(b, bFrom + (passed - aFrom));
        // Only a buffer taken whole may be refilled and the run go on.
        if (passed - aFrom != count) return;
    }
}
