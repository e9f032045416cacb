// strace, for the end-to-end tests that look at a run's system calls: the
// one that CMake found (tests/CMakeLists.txt), or "" where it found none.
// scripts/ensure-tools.sh installs it, so a test that needs it fails,
// rather than skips, without it.
#pragma once

#include <string>

#ifndef STRACE_PROGRAM
#error "STRACE_PROGRAM is defined for the end-to-end tests by tests/CMakeLists.txt"
#endif

inline const std::string StraceProgram = STRACE_PROGRAM;

// What such a test says when StraceProgram is "".
inline constexpr char StraceNeeded[] = "strace is needed (scripts/ensure-tools.sh installs it)";
