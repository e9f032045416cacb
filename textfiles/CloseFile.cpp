// CloseFile for text and record files.
#include "textfiles/TextInput.h"
#include "textfiles/TextOutput.h"

void CloseFile(TextFile &file) {
    if (file.Mode == TextClosed) {
        SetIoError(103);
        return;
    }
    if (file.Mode == TextOutput) HandOver(file);
    file.Mode = TextClosed;
    file.Next = file.Filled = 0;
    file.HostEnded = false;
    if (int failure = PlatformClose(file.Handle)) SetIoError(failure);
}

void CloseFile(RecordFile &file) {
    if (!file.Open) {
        SetIoError(103);
        return;
    }
    file.Open = false;
    if (int failure = PlatformClose(file.Handle)) SetIoError(failure);
}
