// Collecting output bytes and handing them to the host.
#include "textfiles/TextInput.h"
#include "textfiles/TextOutput.h"

bool ReadyForWriting(TextFile &file) {
    if (IoError != 0) return false;
    if (file.Mode != TextOutput) {
        SetIoError(105);
        return false;
    }
    return true;
}

void HandOver(TextFile &file) {
    if (file.Next == 0) return;
    // The interrupt hands standard output over itself; holding it back here
    // keeps it from handing over the same bytes a second time.
    bool console = file.HandOverLines;
    if (console) PlatformHoldInterrupt();
    int failure = PlatformWrite(file.Handle, file.Buffer, file.Next);
    file.Next = 0;
    if (console) PlatformReleaseInterrupt();
    if (failure != 0) SetIoError(failure);
}

void PutBytes(TextFile &file, const unsigned char *bytes, int count) {
    for (int i = 0; i < count && IoError == 0; ++i) {
        if (file.Next == TextBufferSize) HandOver(file);
        if (IoError == 0) file.Buffer[file.Next++] = bytes[i];
    }
}

void PutSpaces(TextFile &file, int count) {
    static const unsigned char space = ' ';
    for (int i = 0; i < count && IoError == 0; ++i) PutBytes(file, &space, 1);
}
