// The failure numbers of system errors, as Platform.h lists them: one table,
// the same as the README's.
#include "platform/windows/Host.h"

namespace Host {

namespace {

// The quota of a disk's user exceeded; not in every MinGW-w64 winerror.h.
constexpr DWORD DiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED

// A system error (GetLastError) and its failure number.
struct FailureRow {
    DWORD Error;
    BYTE Failure;
};

constexpr FailureRow FailureTable[] = {
    {ERROR_FILE_NOT_FOUND, 2},          //    2
    {ERROR_PATH_NOT_FOUND, 3},          //    3
    {ERROR_TOO_MANY_OPEN_FILES, 4},     //    4
    {ERROR_ACCESS_DENIED, 5},           //    5
    {ERROR_SHARING_VIOLATION, 5},       //   32
    {ERROR_LOCK_VIOLATION, 5},          //   33
    {ERROR_WRITE_PROTECT, 5},           //   19
    {ERROR_BUSY, 5},                    //  170
    {ERROR_HANDLE_DISK_FULL, 101},      //   39
    {ERROR_DISK_FULL, 101},             //  112
    {ERROR_FILE_TOO_LARGE, 101},        //  223
    {DiskQuotaExceeded, 101},           // 1295
    {ERROR_NOT_ENOUGH_QUOTA, 101},      // 1816
    {ERROR_NOT_READY, 162},             //   21
    {ERROR_CRC, 162},                   //   23
    {ERROR_SEEK, 162},                  //   25
    {ERROR_SECTOR_NOT_FOUND, 162},      //   27
    {ERROR_WRITE_FAULT, 162},           //   29
    {ERROR_READ_FAULT, 162},            //   30
    {ERROR_GEN_FAILURE, 162},           //   31
    {ERROR_IO_DEVICE, 162},             // 1117
};

}  // namespace

int FailureOf(DWORD error) {
    for (const FailureRow &row : FailureTable)
        if (row.Error == error) return row.Failure;
    return PlatformOtherFailure;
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
