// The contestant's program file, taken without trusting it: opened through
// the contestant's directory without following a link, checked to be a
// regular, executable file that can start in the sandbox (an executable of
// this machine's kind, or a script whose interpreter the sandbox shows), and
// copied into run-contest's own directory, so that the runs start the bytes
// that were checked whatever the directory holds later.
#pragma once

#include <mutex>
#include <string>

namespace runner {

enum class ProgramState {
    Ready,      // copied to the given place
    Missing,    // no such file: the contestant gave no program
    Unusable,   // there, but it cannot be run: Problem says why
};

struct ProgramCheck {
    ProgramState State = ProgramState::Missing;
    std::string Problem;
};

// Held while a program's copy is open for writing, and around every fork of
// a run: a child forked meanwhile on another thread would hold the copy's
// descriptor until its exec, and a run that starts the copy just then would
// fail with "text file busy".
std::mutex &ProgramWriteLock();

// Checks directoryFd/name and copies it to copyPath (mode 0555).
// sandboxed: a script's interpreter must be visible in the sandbox.
ProgramCheck TakeProgram(int directoryFd, const std::string &name, const std::string &copyPath, bool sandboxed);

}  // namespace runner
