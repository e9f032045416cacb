// CloseFile for text and record files.
#include "textfiles/TextInput.h"
#include "textfiles/TextOutput.h"

namespace {

// A written file is a replacement: it takes its name only when every byte
// has been handed over. After a failed hand-over, now or at any earlier
// write, it is dropped and the name keeps the old file; the failure is
// reported again, since a caller may have taken it and written on, and the
// file then lacks the bytes of that hand-over.
int CloseOutput(TextFile &file) {
    int failure = HandOver(file);
    if (failure == 0) failure = file.FailedHandOver;
    if (failure != 0) {
        PlatformDiscardReplacement(file.Handle);
        return failure;
    }
    return PlatformCommitReplacement(file.Handle);
}

// Standard output is no replacement: what is collected goes, then the handle.
int CloseConsole(TextFile &file) {
    int failure = HandOver(file);
    int closed = PlatformClose(file.Handle);
    return failure != 0 ? failure : closed;
}

}  // namespace

void CloseFile(TextFile &file) {
    if (file.Mode == TextClosed) {
        SetIoError(103);
        return;
    }
    bool output = file.Mode == TextWriting;
    file.Mode = TextClosed;
    file.HostEnded = false;
    int failure = !output ? PlatformClose(file.Handle) : file.Console ? CloseConsole(file) : CloseOutput(file);
    file.Next = file.Filled = 0;
    file.FailedHandOver = 0;
    if (failure != 0) SetIoError(failure);
}

void CloseFile(RecordFile &file) {
    if (!file.Open) {
        SetIoError(103);
        return;
    }
    file.Open = false;
    if (int failure = PlatformClose(file.Handle)) SetIoError(failure);
}
