/*
 * Builds a throw-away pair of directories under /tmp, places a program in one of them, and runs it
 * from the other in a forked child. Sandbox::Run passes the path to RunProgram, which turns it
 * into a Launch, collects standard output through a pipe and decodes the wait status into a
 * CheckerRun. The byte-level file helpers serve both the Sandbox methods and callers elsewhere.
 * Setup failures in the parent throw std::runtime_error or a filesystem exception.
 */
#include "support/Sandbox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/Launcher.h"

namespace fs = std::filesystem;

std::string CheckerBinary() { return ProgramUnderTest(); }

void WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream all;
    // An empty file makes this insertion set failbit on all, which does not throw; str() still
    // returns an empty string.
    all << in.rdbuf();
    return all.str();
}

bool FileExists(const std::string &path) {
    struct stat info;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

std::string TimeFile(int ticks, int aux) {
    std::string bytes;
    // 300 (0x12C) becomes 2C 01 00 00; the unsigned cast keeps the shifts well defined for
    // negative values.
    for (int value : {ticks, aux})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

std::string CrLf(const std::vector<std::string> &lines) {
    std::string joined;
    for (const auto &line : lines) joined += line + "\r\n";
    return joined;
}

Sandbox::Sandbox(const std::string &programName, bool link, const std::string &program) : programName_(programName) {
    char pattern[] = "/tmp/checker-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    // mkdtemp has replaced the X's in pattern; TestDir and WorkDir build on root_, so it must be
    // set first.
    root_ = pattern;
    fs::create_directory(TestDir());
    fs::create_directory(WorkDir());
    const std::string placed = program.empty() ? CheckerBinary() : program;
    if (link)
        fs::create_symlink(placed, ProgramPath());
    else
        fs::copy_file(placed, ProgramPath());
}

Sandbox::~Sandbox() {
    // Links are skipped because changing permissions through one would alter its target, such as
    // the built checker. Each directory is opened up before the iterator descends into it.
    std::error_code ignored;
    // Read-only files and directories left by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void Sandbox::PutTestFile(const std::string &name, const std::string &bytes) const { WriteBytes(TestDir() + "/" + name, bytes); }

void Sandbox::PutWorkFile(const std::string &name, const std::string &bytes) const { WriteBytes(WorkDir() + "/" + name, bytes); }

std::string Sandbox::ReadWorkFile(const std::string &name) const { return ReadBytes(WorkDir() + "/" + name); }

bool Sandbox::WorkFileExists(const std::string &name) const { return FileExists(WorkDir() + "/" + name); }

CheckerRun Sandbox::Run(const std::string &invokedAs) const {
    // A relative invokedAs resolves from the work directory, as the child changes there before
    // execve: ../tests/ABC.exe.
    std::string path = invokedAs.empty() ? ProgramPath() : invokedAs;
    return RunProgram(path, path, WorkDir());
}

CheckerRun RunProgram(const std::string &program, const std::string &argv0, const std::string &directory) {
    Launch launch(program, argv0);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // The alarm survives the exec: a checker that hangs is killed, and the
        // test fails on the signal instead of stalling.
        alarm(60);
        // Statuses 120 and 121 tell a failed chdir from a failed execve.
        if (chdir(directory.c_str()) != 0) _exit(120);
        execve(launch.Program(), launch.Argv(), launch.Envp());
        _exit(121);
    }
    // While the parent held this write end, read would never report end of file.
    close(pipeFds[1]);
    CheckerRun run;
    char chunk[65536];
    // Output is drained before waitpid, since a child blocked on a full pipe could not exit.
    for (;;) {
        ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        run.StdOut.append(chunk, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // ExitStatus stays -1 after a signal.
    if (WIFEXITED(status)) run.ExitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signalled = true;
    return run;
}
