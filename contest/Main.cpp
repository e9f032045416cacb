// grade-contest: grades a whole contest (see Command.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "contest/Command.h"

namespace {

// A standard descriptor that the caller left closed is given /dev/null,
// read only: otherwise the first pipe made would take its number, and the
// tables (or the log) would go into it unseen; a write to it now fails, as
// the closed output's would.
void FillClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    FillClosedStandardDescriptors();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = contest::RunContest(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    // Whatever RunContest wrote is flushed; a thread of its own may still be
    // held in a write to an output nobody reads (after an interrupt), which
    // the streams' flush at exit must not meet.
    std::_Exit(status);
}
