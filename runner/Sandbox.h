// The sandbox of one run: the bwrap command line that shows the program
// nothing of the file system but the system's programs and libraries
// (read-only), the guard and the program (read-only) and a private empty
// working directory; with no network, new PID, IPC and UTS namespaces, a
// user namespace without capabilities, a new session, a fresh /tmp and a
// minimal /proc and /dev. Inside it the guard is /guard, the program
// /program/NAME and the working directory /work.
#pragma once

#include <string>
#include <vector>

namespace runner {

// The package that holds bwrap, for the refusal without it.
constexpr const char *SandboxPackage = "bubblewrap";

// bwrap's path on the PATH, or an empty text.
std::string FindBwrap();

// Paths inside the sandbox.
constexpr const char *GuardInside = "/guard";
constexpr const char *WorkInside = "/work";
std::string ProgramInside(const std::string &name);

// The bwrap words in front of the guard's own: bwrap, its options, "--".
std::vector<std::string> SandboxCommand(const std::string &bwrap, const std::string &guard, const std::string &program,
                                        const std::string &programName, const std::string &work);

// True when path (absolute, resolved) is visible in the sandbox: under one
// of the system directories it shows.
bool VisibleInSandbox(const std::string &path);

}  // namespace runner
