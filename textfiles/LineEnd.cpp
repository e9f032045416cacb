// AtLineEnd and SeekLineEnd: the two end-of-line tests.
#include "textfiles/TextInput.h"

namespace {
bool LineEndsAt(int byte) { return byte == EndOfText || byte == CarriageReturn; }
}  // namespace

bool AtLineEnd(TextFile &file) {
    if (!ReadyForReading(file)) return true;
    return LineEndsAt(PeekByte(file));
}

bool SeekLineEnd(TextFile &file) {
    if (!ReadyForReading(file)) return true;
    // CR counts as a blank too, so it is named as the byte to stop at; otherwise the skip would
    // run into following lines.
    return LineEndsAt(SkipBlanks(file, CarriageReturn));
}
