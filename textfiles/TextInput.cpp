// Refilling the read buffer and gathering tokens.
#include "textfiles/TextInput.h"

int TextReadBlock = TextBufferSize;

int RefillAndPeek(TextFile &file) {
    if (file.HostEnded) return EndOfText;
    int block = TextReadBlock < 1 ? 1 : TextReadBlock > TextBufferSize ? TextBufferSize : TextReadBlock;
    int got = 0;
    if (int failure = PlatformRead(file.Handle, file.Buffer, block, &got)) {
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

void GatherToken(TextFile &file, Token &token, int limit) {
    int byte;
    while (IsBlank(byte = PeekByte(file))) ConsumeByte(file);
    token.Length = 0;
    while (token.Length < limit && (byte = PeekByte(file)) > 0x20) {
        token.Bytes[token.Length++] = static_cast<unsigned char>(byte);
        ConsumeByte(file);
    }
}

bool TextEnded(TextFile &file) { return file.Mode != TextReading || PeekByte(file) == EndOfText; }
