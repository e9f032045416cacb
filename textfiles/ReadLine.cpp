// ReadLine and SkipLine: whole lines.
#include "textfiles/TextInput.h"

ShortText ReadLine(TextFile &file, int maxLength) {
    ShortText line{};
    if (!ReadyForReading(file)) return line;
    int limit = maxLength < 1 ? 1 : maxLength > 255 ? 255 : maxLength;
    int byte;
    while (line.Length < limit && (byte = PeekByte(file)) != EndOfText && byte != CarriageReturn) {
        line.Bytes[line.Length++] = static_cast<unsigned char>(byte);
        ConsumeByte(file);
    }
    return line;
}

void SkipLine(TextFile &file) {
    if (!ReadyForReading(file)) return;
    int byte;
    while ((byte = PeekByte(file)) != EndOfText) {
        ConsumeByte(file);
        if (byte == CarriageReturn) {
            if (PeekByte(file) == LineFeed) ConsumeByte(file);
            return;
        }
    }
}
