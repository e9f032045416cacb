// How durable the Windows program makes the grade file, as Wine shows it to
// the host under strace: the new file is flushed (FlushFileBuffers: fsync of
// the temporary file), renamed over the name, and the directory then flushed
// (FlushFileBuffers of the directory's handle: fsync of the directory).
// Skipped on POSIX, whose syncs are the POSIX tests' to show.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/Strace.h"

namespace {

// Runs the program of box as the Windows tests start it (wine by its full
// path, with its environment), under strace, which
// writes every fsync and fdatasync of it, with the files they name, to log.
// The exit status, or -1 when the run did not end within 60 s.
int TracedRun(const std::string &strace, const Sandbox &box, const std::string &log) {
    Launch launch(box.ProgramPath(), box.ProgramPath());
    std::vector<std::string> words = {strace, "-f", "-qq", "-y", "-e", "trace=fsync,fdatasync", "-e", "signal=none",
                                      "-o", log};
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    for (char *const *argument = launch.Argv(); *argument != nullptr; ++argument) argv.push_back(*argument);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(box.WorkDir().c_str()) != 0) _exit(120);
        int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, 1) < 0) _exit(121);
        execve(argv[0], argv.data(), launch.Envp());
        _exit(122);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The files that the logged syncs named, in their order.
std::vector<std::string> SyncedFiles(const std::string &log) {
    std::vector<std::string> files;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        size_t open = line.find('<'), close = line.find(">)");
        if (line.find("sync(") == std::string::npos || open == std::string::npos || close == std::string::npos ||
            close < open)
            continue;
        files.push_back(line.substr(open + 1, close - open - 1));
    }
    return files;
}

TEST(WindowsDurability, TheNewFileAndThenItsDirectoryAreFlushed) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("the Windows program's flushes, under Wine"));
    const std::string strace = StraceProgram;
    ASSERT_FALSE(strace.empty()) << StraceNeeded;
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    const std::string log = box.Root() + "/syncs.log";

    ASSERT_EQ(TracedRun(strace, box, log), 0);

    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), AbcJudged());
    std::vector<std::string> files = SyncedFiles(log);
    const std::string temporary = box.WorkDir() + "/ABC.grd.";
    auto file = std::find_if(files.begin(), files.end(), [&](const std::string &f) { return f.starts_with(temporary); });
    ASSERT_NE(file, files.end()) << "no flush of the temporary file";
    EXPECT_TRUE(file->ends_with("-0.tmp")) << *file;
    EXPECT_NE(std::find(file + 1, files.end(), box.WorkDir()), files.end()) << "no flush of the directory after it";
}

}  // namespace
