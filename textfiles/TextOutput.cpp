// Collecting output bytes and handing them to the host.
#include "textfiles/TextInput.h"
#include "textfiles/TextOutput.h"

#include <atomic>

bool ReadyForWriting(TextFile &file) {
    if (IoError != 0) return false;
    if (file.Mode != TextOutput) {
        SetIoError(105);
        return false;
    }
    return true;
}

void HandOver(TextFile &file) {
    int count = file.Next;
    if (count == 0) return;
    // Emptied before the host takes the bytes: the user's interrupt hands
    // standard output over itself, and must find nothing left to send twice.
    file.Next = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (int failure = PlatformWrite(file.Handle, file.Buffer, count)) SetIoError(failure);
}

void PutBytes(TextFile &file, const unsigned char *bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (file.Next == TextBufferSize) HandOver(file);
        if (IoError != 0) return;
        file.Buffer[file.Next] = bytes[i];
        // The byte is in place before the interrupt can see it counted.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        ++file.Next;
    }
}

void PutSpaces(TextFile &file, int count) {
    static const unsigned char space = ' ';
    for (int i = 0; i < count && IoError == 0; ++i) PutBytes(file, &space, 1);
}
