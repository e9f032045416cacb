// OpenRead, OpenWrite and OpenRecords: binding a file record to a host file.
// A file written with OpenWrite is a replacement: its name shows the old file
// until CloseFile gives the new one the name in one step.
#include "textfiles/TextInput.h"

namespace {

// The host's form of a name: its first 79 bytes, ended earlier by a NUL.
struct HostName {
    char Bytes[FileNameLimit + 1];
};

HostName HostNameOf(const ShortText &name) {
    HostName host{};
    for (int i = 0; i < name.Length && i < FileNameLimit && name.Bytes[i] != 0; ++i)
        host.Bytes[i] = static_cast<char>(name.Bytes[i]);
    return host;
}

// Opening a file record that is still open lets its old handle go first,
// quietly (a written file's replacement is dropped, so its name keeps the old
// file). The checker itself always closes a file before it opens the record
// again, so its runs never come here; the release stays so that the layer
// keeps its promise that an open starts from a closed file without leaking
// a host file, which its own tests rely on. Standard output is the host's
// and is never let go.
void ReleaseQuietly(TextFile &file) {
    if (file.Console) return;
    if (file.Mode == TextWriting) PlatformDiscardReplacement(file.Handle);
    if (file.Mode == TextReading) PlatformClose(file.Handle);
}

void ReleaseQuietly(RecordFile &file) {
    if (file.Open) PlatformClose(file.Handle);
}

// Takes the text file back to a fresh closed state. A written file that was
// never closed is dropped: its name keeps the old file.
void ResetText(TextFile &file) {
    ReleaseQuietly(file);
    file.Mode = TextClosed;
    file.Next = file.Filled = 0;
    file.FailedHandOver = 0;
    file.HostEnded = file.Console = false;
}

// Binds the text file to an opened handle, or leaves it closed with the
// failure pending.
void BindText(TextFile &file, int failure, PlatformHandle handle, TextFileMode textMode) {
    if (failure != 0) {
        SetIoError(failure);
        return;
    }
    file.Handle = handle;
    file.Mode = textMode;
}

}  // namespace

void OpenRead(TextFile &file, const ShortText &name, PlatformLinkRule links) {
    ResetText(file);
    PlatformHandle handle{};
    BindText(file, PlatformOpen(HostNameOf(name).Bytes, OpenExistingForReading, links, &handle), handle, TextReading);
}

void OpenWrite(TextFile &file, const ShortText &name) {
    ResetText(file);
    PlatformHandle handle{};
    BindText(file, PlatformCreateReplacement(HostNameOf(name).Bytes, &handle), handle, TextWriting);
}

void OpenRecords(RecordFile &file, const ShortText &name, uint16_t recordSize, PlatformLinkRule links) {
    ReleaseQuietly(file);
    file.Open = false;
    file.RecordSize = recordSize;
    PlatformHandle handle{};
    if (int failure = PlatformOpen(HostNameOf(name).Bytes, OpenExistingForUpdate, links, &handle)) {
        SetIoError(failure);
        return;
    }
    file.Handle = handle;
    file.Open = true;
}
