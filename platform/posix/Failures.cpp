// The failure numbers of host errors, as Platform.h lists them: one table,
// the same as the README's.
#include "platform/posix/Host.h"

#include <cerrno>
#include <cstdint>

namespace Host {

namespace {

// A host error and its failure number.
struct FailureRow {
    int Error;
    uint8_t Failure;
};

constexpr FailureRow FailureTable[] = {
    {ENOENT, 2},    // no such file
    {ENOTDIR, 3},   // a directory of the path is not a directory
    {EMFILE, 4},    // too many open files of the process
    {ENFILE, 4},    // too many open files of the system
    {EACCES, 5},    // access denied
    {EPERM, 5},     // not permitted
    {EROFS, 5},     // read-only file system
    {ETXTBSY, 5},   // text file busy
    {EBUSY, 5},     // busy: a mount point, say, renamed over
    {EISDIR, 5},    // a directory
    {ENXIO, 5},     // no such device (a FIFO without a reader)
    {ENODEV, 5},    // no such device
    {ENOSPC, 101},  // no space left
    {EDQUOT, 101},  // quota exceeded
    {EFBIG, 101},   // file too large (also a file-size limit)
    {EIO, 162},     // input/output error of the device
};

}  // namespace

int FailureOf(int error) {
    for (const FailureRow &row : FailureTable)
        if (row.Error == error) return row.Failure;
    return PlatformOtherFailure;
}

int OpenFailureOf(int error, bool creating) {
    if (error == ENOENT && creating) return 3;
    if (error == ELOOP || error == ENAMETOOLONG) return creating ? 5 : 2;
    int failure = FailureOf(error);
    return failure == 2 || failure == 3 || failure == 4 ? failure : 5;
}

}  // namespace Host
