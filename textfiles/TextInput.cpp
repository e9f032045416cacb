// Refilling the read buffer, skipping blanks and gathering tokens.
#include "textfiles/TextInput.h"

#include <algorithm>
#include <cstring>

// Bytes are read from the buffer between Next and Filled, and RefillAndPeek fetches another block
// once the two meet. GatherToken first lets SkipBlanks move to a token byte, then GatherTokenBytes
// copies from there; both loop over refills, so a token may span blocks. The end of the file or a
// failed read leaves the buffer empty, which ends both loops.
int TextReadBlock = TextBufferSize;

int RefillAndPeek(TextFile &file) {
    if (file.HostEnded) return EndOfText;
    int block = TextReadBlock < 1 ? 1 : TextReadBlock > TextBufferSize ? TextBufferSize : TextReadBlock;
    int got = 0;
    if (int failure = PlatformRead(file.Handle, file.Buffer, block, &got)) {
        // With Next equal to Filled, BufferHasUnread turns false; HostEnded stays unset, so a
        // later peek asks the host again.
        file.Next = file.Filled = 0;
        SetIoError(failure);
        return EndOfText;
    }
    file.Next = 0;
    file.Filled = got;
    if (got == 0) {
        file.HostEnded = true;
        return EndOfText;
    }
    return PeekByte(file);
}

bool ReadyForReading(TextFile &file) {
    if (IoError != 0) return false;
    if (file.Mode != TextReading) {
        SetIoError(104);
        return false;
    }
    return true;
}

int SkipBlanks(TextFile &file, unsigned char kept) {
    while (BufferHasUnread(file)) {
        const unsigned char *stop = FindAboveSpaceOrEither(UnreadStart(file), UnreadEnd(file), TextEndByte, kept);
        ConsumeTo(file, stop);
        if (stop != UnreadEnd(file)) return *stop == TextEndByte ? EndOfText : *stop;
    }
    return EndOfText;
}

void GatherToken(TextFile &file, Token &token, int limit) {
    token.Length = 0;
    if (SkipBlanks(file, TextEndByte) == EndOfText) return;
    token.Length = GatherTokenBytes(file, token.Bytes, limit);
}

int GatherTokenBytes(TextFile &file, unsigned char *destination, int limit) {
    int length = 0;
    // Token bytes run up to a byte of 0x20 or below (0x1A among them).
    while (length < limit && BufferHasUnread(file)) {
        const unsigned char *from = UnreadStart(file);
        // With limit 64, length 60 and 10 unread bytes, end lies 4 bytes on, so the copy cannot
        // pass the limit.
        const unsigned char *end = from + std::min(limit - length, file.Filled - file.Next);
        const unsigned char *stop = FindSpaceOrBelow(from, end);
        memcpy(destination + length, from, static_cast<size_t>(stop - from));
        length += static_cast<int>(stop - from);
        ConsumeTo(file, stop);
        if (stop != end) break;
    }
    return length;
}

bool AtTokenByte(TextFile &file) { return PeekByte(file) > ' '; }

// Mode is tested first, so a file not open for reading is never refilled.
bool TextEnded(TextFile &file) { return file.Mode != TextReading || PeekByte(file) == EndOfText; }
