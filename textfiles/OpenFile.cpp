// OpenRead, OpenWrite and OpenRecords: binding a file record to a host file.
#include "textfiles/TextInput.h"

namespace {

constexpr int NameLimit = 79;

// The host's form of a name: its first 79 bytes, ended earlier by a NUL.
struct HostName {
    char Bytes[NameLimit + 1];
};

HostName HostNameOf(const ShortText &name) {
    HostName host{};
    for (int i = 0; i < name.Length && i < NameLimit && name.Bytes[i] != 0; ++i)
        host.Bytes[i] = static_cast<char>(name.Bytes[i]);
    return host;
}

// Reopening a file that is still open lets its old handle go first, quietly.
void ReleaseQuietly(bool open, PlatformHandle handle) {
    if (open) PlatformClose(handle);
}

// Opens name into the text file in the given mode; false after a failure,
// which is then pending and leaves the file closed.
bool OpenText(TextFile &file, const ShortText &name, PlatformOpenMode mode, TextFileMode textMode) {
    ReleaseQuietly(file.Mode != TextClosed, file.Handle);
    file.Mode = TextClosed;
    file.Next = file.Filled = 0;
    file.HostEnded = file.HandOverLines = false;
    PlatformHandle handle;
    if (int failure = PlatformOpen(HostNameOf(name).Bytes, mode, &handle)) {
        SetIoError(failure);
        return false;
    }
    file.Handle = handle;
    file.Mode = textMode;
    return true;
}

}  // namespace

void OpenRead(TextFile &file, const ShortText &name) { OpenText(file, name, OpenExistingForReading, TextInput); }

void OpenWrite(TextFile &file, const ShortText &name) { OpenText(file, name, CreateForWriting, TextOutput); }

void OpenRecords(RecordFile &file, const ShortText &name, uint16_t recordSize) {
    ReleaseQuietly(file.Open, file.Handle);
    file.Open = false;
    file.RecordSize = recordSize;
    PlatformHandle handle;
    if (int failure = PlatformOpen(HostNameOf(name).Bytes, OpenExistingForUpdate, &handle)) {
        SetIoError(failure);
        return;
    }
    file.Handle = handle;
    file.Open = true;
}
