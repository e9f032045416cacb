// Standard input, output and error left closed by the caller. /dev/null
// takes their places at start, so that no file the checker opens becomes
// descriptor 1; where /dev/null cannot be opened (a bare chroot; here an
// empty /dev in a mount namespace of its own) the run stops at once with
// status 2 and touches nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace {

const std::string CorrectGrade = CrLf({"  1", " 1.1 HELYES", "18 "});

void PlaceTask(const Sandbox &box) {
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "1"}));
    box.PutTestFile("ABC.be1", CrLf({"5 3 0"}));
    box.PutTestFile("ABC.ki1", CrLf({"1 2 3"}));
    box.PutWorkFile("ABC.exe", "");
    box.PutWorkFile("ABC.st1", TimeFile(18));
    box.PutWorkFile("ABC.ki1", CrLf({"3 1 2"}));
}

// Runs script with /bin/sh in a user and mount namespace of its own; returns
// the exit status, or -1 when it did not exit.
int InNamespace(const std::string &script) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        alarm(60);
        const char *argv[] = {"unshare", "-rm", "/bin/sh", "-c", script.c_str(), nullptr};
        char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        char *envp[] = {path, nullptr};
        execve("/usr/bin/unshare", const_cast<char *const *>(argv), envp);
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct ClosedCase {
    const char *Name;
    bool DevNullThere;
    int Status;
    bool Grade;
};

void PrintTo(const ClosedCase &c, std::ostream *os) { *os << c.Name; }

class ClosedStandardDescriptors : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedStandardDescriptors, StartWithoutThem) {
    SKIP_UNLESS_RUNS_HERE(PosixOnly("descriptors 0 to 2 and /dev/null"));
    const ClosedCase &c = GetParam();
    if (InNamespace("mount -t tmpfs none /tmp && exit 7") != 7)
        GTEST_SKIP() << "no user and mount namespace here";
    Sandbox box;
    PlaceTask(box);
    const Listing before = ListingOf(box.WorkDir());
    std::string hide = c.DevNullThere ? "" : "mount -t tmpfs none /dev && ";
    std::string run = hide + "cd '" + box.WorkDir() + "' && exec '" + box.ProgramPath() + "' <&- >&- 2>&-";
    EXPECT_EQ(InNamespace(run), c.Status);
    // No contestant's file written, no file left but the grade file.
    EXPECT_EQ(ListingOf(box.WorkDir()), c.Grade ? WithNewGrade(before, "ABC.grd", CorrectGrade) : before);
}

const ClosedCase ClosedCases[] = {
    {"DevNullTakesTheirPlaces", true, 0, true},
    {"NoDevNullStopsWith2", false, 2, false},
};

INSTANTIATE_TEST_SUITE_P(HostStart, ClosedStandardDescriptors, ::testing::ValuesIn(ClosedCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
