// Creating the grade file and writing console lines in unusual surroundings:
// a umask that leaves no write bits, a grade file name taken by a symbolic
// link, and a standard output that the caller left closed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "platform/Platform.h"
#include "support/Sandbox.h"

namespace {

// A task with no test to judge: the run only writes its grade file.
void PutTaskWithoutTests(const Sandbox &box) {
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "0", "1", ""}));
    box.PutWorkFile("ABC.exe", "");
}

const char *const RunErrorLine = R"(Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n)";

}  // namespace

TEST(GradeCreation, AUmaskWithoutWriteBitsStillCreatesTheGradeFile) {
    Sandbox box;
    PutTaskWithoutTests(box);
    mode_t old = umask(0222);
    CheckerRun first = box.Run();
    CheckerRun second = box.Run();  // the file left by the first run is read-only now
    umask(old);
    EXPECT_EQ(first.ExitStatus, 0) << first.StdOut;
    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), "\r\n\r\n");
    // An existing grade file that nobody may write is refused, as any
    // read-only file is.
    EXPECT_EQ(second.ExitStatus, 5);
    EXPECT_TRUE(std::regex_match(second.StdOut, std::regex(RunErrorLine))) << second.StdOut;
}

// The contestant's directory is not to be trusted: a link under the grade
// file's name is refused rather than followed, and its target stays as it was.
TEST(GradeCreation, AGradeNameTakenByALinkIsRefused) {
    const char *const targets[] = {
        "ABC.grd",            // a link to itself
        "nodir/ABC.grd",      // into a missing directory
        "../precious",        // to a file the run must not touch
    };
    for (const char *target : targets) {
        Sandbox box;
        PutTaskWithoutTests(box);
        WriteBytes(box.Root() + "/precious", "keep me");
        std::filesystem::create_symlink(target, box.WorkDir() + "/ABC.grd");
        CheckerRun run = box.Run();
        EXPECT_EQ(run.ExitStatus, 5) << target;
        EXPECT_TRUE(std::regex_match(run.StdOut, std::regex(R"(Runtime error 005 at C4FF:[0-9A-F]{4}\.\r\n)")))
            << target << ": " << run.StdOut;
        EXPECT_EQ(ReadBytes(box.Root() + "/precious"), "keep me") << target;
    }
}

// With descriptor 1 closed the first file opened would take its place; the
// console line must not end up in the contestant's time file.
TEST(GradeCreation, ClosedStandardOutputNeverReceivesFiles) {
    Sandbox box;
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "1", "1", "1", "1"}));
    box.PutWorkFile("ABC.exe", "");
    box.PutWorkFile("ABC.st1", TimeFile(18));
    box.PutWorkFile("ABC.ki1", CrLf({"1 2 3"}));  // the test input is missing: a console line follows
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(1);
        alarm(60);  // a hang fails the test instead of stalling it
        if (chdir(box.WorkDir().c_str()) != 0) _exit(120);
        std::string program = box.ProgramPath();
        char *argv[] = {program.data(), nullptr};
        char *envp[] = {nullptr};
        execve(program.c_str(), argv, envp);
        _exit(121);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The console line meets a descriptor that cannot be written.
    EXPECT_EQ(WEXITSTATUS(status), PlatformOtherFailure) << "a console line that went nowhere must not pass";
    EXPECT_EQ(box.ReadWorkFile("ABC.st1"), TimeFile(18));
    EXPECT_FALSE(box.WorkFileExists("ABC.grd"));
}
