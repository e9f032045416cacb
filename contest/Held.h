// Every contestant's directory, held for the whole grading: opened once at
// start-up (its last part not a link), checked to be the very directory the
// contestant list resolved (device and inode), and locked (flock on the
// directory itself), so that a second grade-contest over the same directory
// refuses at once instead of undoing this one's work. Each of the
// contestant's files is then reached through the descriptor, never through
// the path again: a directory renamed and replaced by a link or by another
// directory meanwhile changes nothing of what the runs read and write.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "contest/Layout.h"

namespace contest {

class HeldDirectories {
public:
    HeldDirectories() = default;
    ~HeldDirectories();
    HeldDirectories(const HeldDirectories &) = delete;
    HeldDirectories &operator=(const HeldDirectories &) = delete;

    // Opens and locks the directory of every contestant without a Problem;
    // one that is gone, or is no longer the directory resolved, gets a
    // Problem (a row, no run). jobs is the number of checkers at once, for
    // the open files needed. Returns the complaint that stops the grading
    // (another grading holds a directory, too few open files), or an empty
    // text.
    std::string Hold(std::vector<ContestantDir> &contestants, int jobs);

    // The contestant's descriptor; -1 for one with a Problem.
    int Fd(std::size_t contestant) const { return fds_[contestant]; }

private:
    std::vector<int> fds_;
};

}  // namespace contest
