// Host errors and the failure numbers they give, where the two hosts' tables
// meet: a grade file that is a mount point is busy (5) on POSIX, and every
// "no room" or "quota" error of Windows gives 101, as its POSIX counterparts
// (ENOSPC, EDQUOT, EFBIG) do.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/SourceNumbers.h"

namespace {

// ---- A grade file that is a mount point (POSIX) ----------------------------

// Runs the checker of box in a mount namespace of its own, in which a file
// is bind-mounted over the contestant's ABC.grd; 77 as the exit status when
// the namespace or the mount cannot be made (no right to mount here).
CheckerRun RunOverMountedGrade(const Sandbox &box, const std::string &mounted) {
    std::string program = box.ProgramPath(), work = box.WorkDir(), grade = box.WorkDir() + "/ABC.grd";
    int ends[2];
    if (pipe(ends) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(mounted.c_str(), grade.c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(77);
        if (chdir(work.c_str()) != 0 || dup2(ends[1], 1) < 0) _exit(78);
        char *argv[] = {program.data(), nullptr};
        char *envp[] = {nullptr};
        execve(program.c_str(), argv, envp);
        _exit(79);
    }
    close(ends[1]);
    CheckerRun run;
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) run.StdOut.append(buffer, got);
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.Signalled = WIFSIGNALED(status);
    run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The rename over a mount point fails with EBUSY: "busy", 5, as an access
// refused. The mounted file and the grade file under it stay as they were,
// and no temporary file is left.
TEST(FailureNumbers, AGradeFileThatIsAMountPointStopsWith5) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("a mount point"));
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    const std::string old = "old grade\r\n", mounted = box.Root() + "/mounted.grd", other = "mounted\r\n";
    box.PutWorkFile("ABC.grd", old);
    WriteBytes(mounted, other);
    CheckerRun run = RunOverMountedGrade(box, mounted);
    if (run.ExitStatus == 77) GTEST_SKIP() << "no right to make a mount namespace and a bind mount here";
    EXPECT_EQ(run.ExitStatus, 5);
    EXPECT_TRUE(StdOutIs(run.StdOut, "", 5, source_numbers::GradeFile));
    EXPECT_EQ(ReadBytes(mounted), other);
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), old);
    std::vector<std::string> names;
    for (const auto &item : std::filesystem::directory_iterator(box.WorkDir())) names.push_back(item.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ABC.exe", "ABC.grd", "ABC.ki1", "ABC.st1"}));
}

// ---- Windows system errors (the probe, under Wine) ---------------------------

struct WindowsErrorCase {
    const char *Name;
    unsigned Error;  // GetLastError
    int Failure;
};

void PrintTo(const WindowsErrorCase &c, std::ostream *os) { *os << c.Name; }

const WindowsErrorCase WindowsErrorCases[] = {
    {"HandleDiskFull39", 39, 101},
    {"DiskFull112", 112, 101},
    {"FileTooLarge223", 223, 101},
    {"DiskQuotaExceeded1295", 1295, 101},
    {"NotEnoughQuota1816", 1816, 101},
    {"SharingViolation32", 32, 5},
    {"LockViolation33", 33, 5},
    {"WriteProtect19", 19, 5},
    {"Busy170", 170, 5},
    {"DeviceNotReady21", 21, 162},
    {"IoDevice1117", 1117, 162},
    {"BrokenPipe109", 109, 199},
};

// The failure numbers the probe prints, by system error; an error it does
// not print gives the number for any other failure.
std::map<unsigned, int> ProbedFailures() {
    Sandbox box;
    std::string probe = box.TestDir() + "/PROBE.EXE";
    std::filesystem::copy_file(WindowsBuildFile("failure_probe.exe"), probe);
    CheckerRun run = RunProgram(probe, probe, box.WorkDir());
    EXPECT_EQ(run.ExitStatus, 0);
    std::map<unsigned, int> failures;
    std::istringstream lines(run.StdOut);
    unsigned error;
    int failure;
    while (lines >> error >> failure) failures[error] = failure;
    return failures;
}

class WindowsErrors : public ::testing::TestWithParam<WindowsErrorCase> {};

TEST_P(WindowsErrors, GiveTheFailureNumberOfTheirPosixCounterpart) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("a cross-built Windows probe"));
    static const std::map<unsigned, int> probed = ProbedFailures();
    const WindowsErrorCase &c = GetParam();
    auto found = probed.find(c.Error);
    EXPECT_EQ(found == probed.end() ? 199 : found->second, c.Failure);
}

INSTANTIATE_TEST_SUITE_P(Failures, WindowsErrors, ::testing::ValuesIn(WindowsErrorCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
