#include "contest/Held.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "contest/Host.h"

namespace contest {

namespace {

// Open files besides the held directories: each running checker's console
// pipe, its private copy and the files being copied, and a few dozen for the
// rest of the program.
constexpr unsigned long long FilesPerJob = 4;
constexpr unsigned long long FilesBesides = 64;

// What is wrong with the limit of open files, raised as far as it goes, for
// holding every contestant's directory; an empty text when it will do.
std::string OpenFileLimitComplaint(std::size_t contestants, int jobs) {
    unsigned long long limit = 0;
    if (host::RaiseOpenFileLimit(limit) != 0) return "";
    const unsigned long long needed = contestants + FilesBesides + FilesPerJob * static_cast<unsigned long long>(jobs);
    if (needed <= limit) return "";
    return "grade-contest holds every contestant's directory open while it grades: " + std::to_string(contestants) +
           " contestants and " + std::to_string(jobs) + " checkers at once need " + std::to_string(needed) +
           " open files, and the limit is " + std::to_string(limit) +
           " (ulimit -n); raise it, or grade the contestants in parts";
}

}  // namespace

HeldDirectories::~HeldDirectories() {
    for (int fd : fds_) host::Close(fd);
}

std::string HeldDirectories::Hold(std::vector<ContestantDir> &contestants, int jobs) {
    std::string complaint = OpenFileLimitComplaint(contestants.size(), jobs);
    if (!complaint.empty()) return complaint;
    fds_.assign(contestants.size(), -1);
    for (std::size_t i = 0; i < contestants.size(); ++i) {
        ContestantDir &contestant = contestants[i];
        if (!contestant.Problem.empty()) continue;
        int fd = -1;
        struct stat info {};
        int failure = host::OpenDirectory(contestant.Resolved, fd);
        if (failure == 0) failure = host::StatOpen(fd, info);
        if (failure == 0 && !(FileId{info.st_dev, info.st_ino} == contestant.Id)) failure = ESTALE;
        if (failure != 0) {
            host::Close(fd);
            contestant.Problem = failure == ENOENT ? "no such directory"
                                 : failure == ESTALE || failure == ELOOP || failure == ENOTDIR
                                     ? "replaced since it was named"
                                     : std::string("cannot be opened: ") + std::strerror(failure);
            contestant.Resolved.clear();
            continue;
        }
        fds_[i] = fd;
        failure = host::LockNoWait(fd);
        if (failure == EWOULDBLOCK)
            return "the contestant directory " + contestant.Given +
                   " is locked by another grading (a grade-contest over it still runs); nothing is run";
        if (failure != 0) return "the contestant directory " + contestant.Given + " cannot be locked: " + std::strerror(failure);
    }
    return "";
}

}  // namespace contest
