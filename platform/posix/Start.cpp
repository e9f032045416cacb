// The run's start and end on POSIX hosts: the standard descriptors kept
// taken, the signals that must come back as failures, the interrupt routed,
// and the end that removes a replacement under way.
#include "platform/posix/Host.h"

#include <cerrno>
#include <fcntl.h>

#include "platform/ExtendedPrecision.h"

using namespace Host;

const char PlatformSeparator[] = "/";

namespace {

// A descriptor 0..2 that the caller left closed would be taken by the first
// file opened, and console lines would land in it: /dev/null takes the place
// instead, read-only, so that writing a console line fails as it should.
// open gives the lowest free descriptor, and those below fd are taken by
// then, so the one opened is fd itself. Without /dev/null (a bare chroot)
// the run cannot start safely and ends at once, with the open's failure
// number as its status (2 where /dev/null is missing); there is nowhere to
// print anything.
void KeepStandardDescriptorsTaken() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && open("/dev/null", O_RDONLY) < 0)
            _exit(OpenFailureOf(errno, false));
}

}  // namespace

void PlatformStart() {
    KeepStandardDescriptorsTaken();
    UseExtendedPrecision();
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    struct stat info;
    StdOutNeverWaits = fstat(StdOutDescriptor, &info) == 0 && S_ISREG(info.st_mode);
    RouteInterrupt();
}

PlatformHandle PlatformStandardOutput() { return HandleOf(StdOutDescriptor); }

void PlatformExit(int status) {
    RemoveEveryReplacement();
    _exit(status);
}
