// ReadToken, ReadTokenRest and SeekTextEnd: the text as a row of tokens of
// any length, read a bounded part at a time.
#include "textfiles/TextInput.h"

namespace {

// Reads the token bytes at the read position into part, as many as fit;
// true when more bytes of the same token follow.
bool ReadTokenPart(TextFile &file, ShortText &part) {
    part.Length = static_cast<uint8_t>(GatherTokenBytes(file, part.Bytes, ShortTextLimit));
    return part.Length == ShortTextLimit && AtTokenByte(file);
}

}  // namespace

bool SeekTextEnd(TextFile &file) {
    if (!ReadyForReading(file)) return true;
    return SkipBlanks(file, TextEndByte) == EndOfText;
}

bool ReadToken(TextFile &file, ShortText &token) {
    token.Length = 0;
    if (SeekTextEnd(file)) return false;
    return ReadTokenPart(file, token);
}

bool ReadTokenRest(TextFile &file, ShortText &part) {
    part.Length = 0;
    if (!ReadyForReading(file)) return false;
    return ReadTokenPart(file, part);
}
