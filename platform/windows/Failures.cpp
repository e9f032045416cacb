// The failure numbers of system errors, as Platform.h lists them.
#include "platform/windows/Host.h"

namespace Host {

int FailureOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return 2;
    case ERROR_PATH_NOT_FOUND: return 3;
    case ERROR_TOO_MANY_OPEN_FILES: return 4;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return 5;
    case ERROR_HANDLE_DISK_FULL: case ERROR_DISK_FULL: case ERROR_FILE_TOO_LARGE: return 101;
    case ERROR_NOT_READY: case ERROR_CRC: case ERROR_SEEK: case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT: case ERROR_READ_FAULT: case ERROR_GEN_FAILURE: case ERROR_IO_DEVICE: return 162;
    default: return PlatformOtherFailure;
    }
}

int OpenFailureOf(DWORD error, bool creating) {
    if (error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME || error == ERROR_FILENAME_EXCED_RANGE ||
        error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME)
        return creating ? 5 : 2;
    if (error == ERROR_FILE_NOT_FOUND && creating) return 3;
    int failure = FailureOf(error);
    return failure == 2 || failure == 3 || failure == 4 ? failure : 5;
}

}  // namespace Host
