// Collecting output bytes and handing them to the host.
#include "textfiles/TextInput.h"
#include "textfiles/TextOutput.h"

// Written bytes collect in Buffer, with Next as their count, and go to the host in blocks.
// PutBytes hands a full block over only when another byte arrives, so the last bytes wait for a
// separate HandOver. A failure stored in IoError stops further output.
int TextWriteBlock = TextBufferSize;

namespace {

// The collected bytes that make a hand-over, TextWriteBlock kept in range.
int WriteBlock() { return TextWriteBlock < 1 ? 1 : TextWriteBlock > TextBufferSize ? TextBufferSize : TextWriteBlock; }

}  // namespace

bool ReadyForWriting(TextFile &file) {
    if (IoError != 0) return false;
    if (file.Mode != TextWriting) {
        SetIoError(105);
        return false;
    }
    return true;
}

int HandOver(TextFile &file) {
    int count = file.Next;
    // Next is reset before the write, so the bytes of a failed hand-over are dropped, not sent
    // again.
    file.Next = 0;
    int failure = count == 0 ? 0 : PlatformWrite(file.Handle, file.Buffer, count);
    if (failure != 0 && file.FailedHandOver == 0) file.FailedHandOver = static_cast<uint16_t>(failure);
    return failure;
}

void HandOverOrFail(TextFile &file) {
    if (int failure = HandOver(file)) SetIoError(failure);
}

void PutBytes(TextFile &file, const unsigned char *bytes, int count) {
    int block = WriteBlock();
    for (int i = 0; i < count; ++i) {
        if (file.Next >= block) HandOverOrFail(file);
        if (IoError != 0) return;
        file.Buffer[file.Next++] = bytes[i];
    }
}

void PutSpaces(TextFile &file, int count) {
    static const unsigned char space = ' ';
    for (int i = 0; i < count && IoError == 0; ++i) PutBytes(file, &space, 1);
}
