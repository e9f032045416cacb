// The failure numbers of host errors, as Platform.h lists them.
#include "platform/posix/Host.h"

#include <cerrno>

namespace Host {

int FailureOf(int error) {
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case ETXTBSY:
    case EISDIR: case ENXIO: case ENODEV: return 5;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;
    case EIO: return 162;
    default: return PlatformOtherFailure;
    }
}

int OpenFailureOf(int error, bool creating) {
    if (error == ENOENT && creating) return 3;
    if (error == ELOOP || error == ENAMETOOLONG) return creating ? 5 : 2;
    int failure = FailureOf(error);
    return failure == 2 || failure == 3 || failure == 4 ? failure : 5;
}

}  // namespace Host
