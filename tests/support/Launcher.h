// Which build of the checker the end-to-end tests run, and how a run of it
// is started. The one place that knows.
//
// By default the program under test is this build's own (POSIX) checker,
// started directly with an empty environment. With CHECKER_HOST=windows in
// the environment, it is the Windows program of the cross build that this
// build was configured with (CHECKER_WINDOWS_BUILD): each sandbox gets a
// copy of its checker.exe, and every run starts wine with the program's path
// as its only argument, in the same current directory, with this build's
// Wine session (WINEPREFIX, WINEDEBUG=-all) and a UTF-8 locale as the whole
// environment.
#pragma once

#include <string>
#include <vector>

enum class Host { Posix, Windows };

// The host whose program runs.
Host HostUnderTest();

// The file copied into sandboxes as the checker.
std::string ProgramUnderTest();

// The grade-report program of the host under test: this build's, or
// report/grade-report.exe of the Windows cross build.
std::string ReportProgram();

// A file of the Windows cross build, such as "precision_probe.exe".
std::string WindowsBuildFile(const std::string &name);

// The program of a build target (add_task_checker), of the host under test:
// it lies beside the checker in the same build, "checker-tokens" in this
// build or "checker-tokens.exe" in the Windows cross build.
std::string BuiltProgram(const std::string &target);

// A start, ready for execve: build it before fork, use it in the child.
class Launch {
public:
    // Starts the program at path, as argv0 on POSIX (on Windows the system
    // gives the program its own path), with these arguments after it.
    Launch(const std::string &path, const std::string &argv0, const std::vector<std::string> &arguments = {});
    Launch(const Launch &) = delete;
    Launch &operator=(const Launch &) = delete;

    const char *Program() const { return program_.c_str(); }
    char *const *Argv() { return argv_.data(); }
    char *const *Envp() { return envp_.data(); }

private:
    std::string program_;
    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    std::vector<char *> argv_;
    std::vector<char *> envp_;
};

// The hosts a row of a table runs on. A row that only one host can make
// (a symbolic link, a FIFO, two names that differ only in letter case, a
// path as only Windows gives it) says which and why; every other row runs on
// both and expects the same console bytes, exit status and grade file.
struct RowHosts {
    bool Posix = true;
    bool Windows = true;
    const char *Why = "";
};

inline RowHosts PosixOnly(const char *why) { return {true, false, why}; }
inline RowHosts WindowsOnly(const char *why) { return {false, true, why}; }
inline bool RunsHere(const RowHosts &hosts) { return HostUnderTest() == Host::Posix ? hosts.Posix : hosts.Windows; }

// In a test body: skips a row that the host under test cannot make.
#define SKIP_UNLESS_RUNS_HERE(hosts) \
    if (!RunsHere(hosts)) GTEST_SKIP() << "runs on one host only: " << (hosts).Why
