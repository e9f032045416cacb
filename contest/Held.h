// The contestants' directories, held while their runs last. At start-up
// each is opened (its last part not a link), checked to be the very
// directory the contestant list resolved (device and inode), and its lock
// tried (flock on the directory itself), so that a grading over a directory
// that another grade-contest is grading refuses at once. Before a
// contestant's first run its directory is opened once more, checked against
// the same identity and locked, and it is held so until its last run is
// settled: each of the contestant's files is reached through that
// descriptor, never through the path again, and a directory renamed
// meanwhile and replaced by a link or by another directory changes nothing
// of what the runs read and write. (Holding every directory for the whole
// grading would cost each checker's start a descriptor table that large.)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "contest/Layout.h"

namespace contest {

// Opens the contestant's directory as resolved, its last part not a link,
// and checks that it is the very directory the list resolved (device and
// inode); the descriptor, or -1 with the row's words in problem ("no such
// directory", "replaced since it was named", ...). run-contest reaches every
// file of a contestant's task through it too.
int OpenContestantDirectory(const ContestantDir &directory, std::string &problem);

class HeldDirectories {
public:
    HeldDirectories() = default;
    ~HeldDirectories();
    HeldDirectories(const HeldDirectories &) = delete;
    HeldDirectories &operator=(const HeldDirectories &) = delete;

    // The start-up check of every contestant without a Problem: one that is
    // gone, or is no longer the directory resolved, gets a Problem (a row,
    // no run). Returns the complaint that stops the grading (a directory
    // that another grading holds), or an empty text.
    std::string Check(std::vector<ContestantDir> &contestants);

    // Opens, checks and locks the contestant's directory for its runs; its
    // descriptor, or -1 with problem set (the row's words).
    int Take(std::size_t contestant, const ContestantDir &directory, std::string &problem);

    // The descriptor taken; -1 when none is held.
    int Fd(std::size_t contestant) const { return contestant < fds_.size() ? fds_[contestant] : -1; }

    // Lets go of the contestant's directory once its last run is settled.
    void Release(std::size_t contestant);

private:
    std::vector<int> fds_;
};

}  // namespace contest
