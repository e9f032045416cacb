// Read, write, close and identity of an open file on Windows. Every file, standard
// output included, is read and written with ReadFile and WriteFile, byte for
// byte: no C runtime text mode ever sees a CR or an LF. Standard output has
// a write of its own (Console.cpp).
#include "platform/windows/Host.h"

using namespace Host;

namespace Host {

int WriteAll(HANDLE file, const unsigned char *bytes, int count) {
    while (count > 0) {
        DWORD stored = 0;
        if (!WriteFile(file, bytes, static_cast<DWORD>(count), &stored, nullptr)) return FailureOf(GetLastError());
        if (stored == 0) return 101;
        bytes += stored;
        count -= static_cast<int>(stored);
    }
    return 0;
}

}  // namespace Host

int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got) {
    DWORD count = 0;
    if (ReadFile(FileOf(handle), buffer, static_cast<DWORD>(capacity), &count, nullptr)) {
        *got = static_cast<int>(count);
        return 0;
    }
    *got = 0;
    DWORD error = GetLastError();
    return error == ERROR_HANDLE_EOF ? 0 : FailureOf(error);
}

int PlatformWrite(PlatformHandle handle, const unsigned char *bytes, int count) {
    HANDLE file = FileOf(handle);
    if (file != StdOut) return WriteAll(file, bytes, count);
    return WriteStandardOutput(bytes, count);
}

int PlatformClose(PlatformHandle handle) {
    if (CloseHandle(FileOf(handle))) return 0;
    return FailureOf(GetLastError());
}

int PlatformIdentify(PlatformHandle handle, PlatformFileIdentity *identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(FileOf(handle), &info)) return FailureOf(GetLastError());
    identity->Volume = info.dwVolumeSerialNumber;
    identity->Index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    return 0;
}
