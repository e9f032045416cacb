// SkipByteOrderMark: the UTF-8 byte-order mark at the start of a file.
#include "platform/Platform.h"
#include "textfiles/OutputReading.h"
#include "textfiles/TextInput.h"

namespace {

constexpr unsigned char ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr int MarkLength = sizeof ByteOrderMark;

// A file at its first byte holds its first bytes from Buffer[0] on: reads
// more after them, a read block at a time as a refill does, until it holds
// count bytes or the host has ended. A failed read sets its number. Only at
// the start is this possible, for nothing has been consumed yet.
void FillAtStart(TextFile &file, int count) {
    int block = TextReadBlock < 1 ? 1 : TextReadBlock > TextBufferSize ? TextBufferSize : TextReadBlock;
    while (file.Filled < count && !file.HostEnded && IoError == 0) {
        int room = TextBufferSize - file.Filled, got = 0;
        if (int failure = PlatformRead(file.Handle, file.Buffer + file.Filled, block < room ? block : room, &got)) {
            SetIoError(failure);
            return;
        }
        if (got == 0) file.HostEnded = true;
        file.Filled += got;
    }
}

bool AtMark(const TextFile &file) {
    for (int i = 0; i < MarkLength; ++i)
        if (file.Buffer[i] != ByteOrderMark[i]) return false;
    return true;
}

}  // namespace

void SkipByteOrderMark(TextFile &file) {
    if (!ReadyForReading(file) || file.Next != 0) return;
    FillAtStart(file, MarkLength);
    if (IoError == 0 && file.Filled >= MarkLength && AtMark(file)) file.Next = MarkLength;
}
