// Collecting output bytes and handing them to the host.
#include "textfiles/TextInput.h"
#include "textfiles/TextOutput.h"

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
    file.Next = 0;
    return count == 0 ? 0 : PlatformWrite(file.Handle, file.Buffer, count);
}

void HandOverOrFail(TextFile &file) {
    if (int failure = HandOver(file)) SetIoError(failure);
}

void PutBytes(TextFile &file, const unsigned char *bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (file.Next == TextBufferSize) HandOverOrFail(file);
        if (IoError != 0) return;
        file.Buffer[file.Next++] = bytes[i];
    }
}

void PutSpaces(TextFile &file, int count) {
    static const unsigned char space = ' ';
    for (int i = 0; i < count && IoError == 0; ++i) PutBytes(file, &space, 1);
}
