/*
 * Opens contestants' directories and keeps their locked descriptors in fds_, one slot per
 * contestant, -1 where nothing is held. Check sizes fds_, so it has to run before Take and
 * Release, which index it without a bounds check. Check and Take both test identity through
 * OpenContestantDirectory, but Check drops each lock it gets, while Take stores the descriptor,
 * and the lock with it, until Release or the destructor.
 */
#include "contest/Held.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "contest/Host.h"

namespace contest {

namespace {

// The refusal of a directory that another grading holds.
std::string LockedWords(const ContestantDir &directory) {
    return "the contestant directory " + directory.Given +
           " is locked by another grading (a grade-contest over it still runs)";
}

}  // namespace

int OpenContestantDirectory(const ContestantDir &directory, std::string &problem) {
    int fd = -1;
    struct stat info {};
    int failure = host::OpenDirectory(directory.Resolved, fd);
    if (failure == 0) failure = host::StatOpen(fd, info);
    // ESTALE is set by hand, so that a different directory at the path gets the same words below
    // as a link there (ELOOP or ENOTDIR from the open).
    if (failure == 0 && !(FileId{info.st_dev, info.st_ino} == directory.Id)) failure = ESTALE;
    if (failure == 0) return fd;
    host::Close(fd);
    problem = failure == ENOENT                                                 ? "no such directory"
              : failure == ESTALE || failure == ELOOP || failure == ENOTDIR ? "replaced since it was named"
                                                                              : std::string("cannot be opened: ") +
                                                                                    std::strerror(failure);
    return -1;
}

HeldDirectories::~HeldDirectories() {
    for (int fd : fds_) host::Close(fd);
}

std::string HeldDirectories::Check(std::vector<ContestantDir> &contestants) {
    fds_.assign(contestants.size(), -1);
    for (ContestantDir &contestant : contestants) {
        if (!contestant.Problem.empty()) continue;
        std::string problem;
        const int fd = OpenContestantDirectory(contestant, problem);
        if (fd < 0) {
            contestant.Problem = problem;
            contestant.Resolved.clear();
            continue;
        }
        const int failure = host::LockNoWait(fd);
        // The lock belongs to this open and ends with it; left open, it would make Take's own open
        // of the directory fail with EWOULDBLOCK.
        host::Close(fd);
        if (failure == EWOULDBLOCK) return LockedWords(contestant) + "; nothing is run";
        if (failure != 0) return "the contestant directory " + contestant.Given + " cannot be locked: " + std::strerror(failure);
    }
    return "";
}

int HeldDirectories::Take(std::size_t contestant, const ContestantDir &directory, std::string &problem) {
    // A contestant's later runs share the first run's descriptor.
    if (fds_[contestant] >= 0) return fds_[contestant];
    const int fd = OpenContestantDirectory(directory, problem);
    if (fd < 0) return -1;
    const int failure = host::LockNoWait(fd);
    if (failure != 0) {
        host::Close(fd);
        problem = failure == EWOULDBLOCK ? LockedWords(directory) : std::string("cannot be locked: ") + std::strerror(failure);
        return -1;
    }
    fds_[contestant] = fd;
    return fd;
}

// The slot may still be -1 when no Take succeeded; close then just fails with EBADF. The reset
// keeps the destructor from closing a number since given to another file.
void HeldDirectories::Release(std::size_t contestant) {
    host::Close(fds_[contestant]);
    fds_[contestant] = -1;
}

}  // namespace contest
