// strace, for the end-to-end tests that look at a run's system calls: the
// one that CMake found (tests/CMakeLists.txt), or "" where it found none.
// scripts/ensure-tools.sh installs it, so a test that needs it fails,
// rather than skips, without it. And one run of a sandbox's program under it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Launcher.h"
#include "support/Sandbox.h"

#ifndef STRACE_PROGRAM
#error "STRACE_PROGRAM is defined for the end-to-end tests by tests/CMakeLists.txt"
#endif

inline const std::string StraceProgram = STRACE_PROGRAM;

// What such a test says when StraceProgram is "".
inline constexpr char StraceNeeded[] = "strace is needed (scripts/ensure-tools.sh installs it)";

// Runs program with these arguments as the tests start it
// (support/Launcher.h: itself, or wine with the Windows program), from
// directory with standard output to /dev/null, under StraceProgram with
// these options; strace writes its lines to log. The program's exit status
// (strace gives it back), or -1 when the run did not end within `seconds`
// and was killed.
inline int RunProgramUnderStrace(const std::string &program, const std::vector<std::string> &arguments,
                                 const std::string &directory, const std::vector<std::string> &options,
                                 const std::string &log, int seconds) {
    Launch launch(program, program, arguments);
    std::vector<std::string> words = {StraceProgram};
    words.insert(words.end(), options.begin(), options.end());
    words.insert(words.end(), {"-o", log});
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    for (char *const *argument = launch.Argv(); *argument != nullptr; ++argument) argv.push_back(*argument);
    argv.push_back(nullptr);
    // LeakSanitizer cannot run under ptrace: in a sanitizer build a program
    // that returns from main would end with its fatal error instead.
    std::string noLeakCheck = "ASAN_OPTIONS=detect_leaks=0";
    std::vector<char *> envp = {noLeakCheck.data()};
    for (char *const *setting = launch.Envp(); *setting != nullptr; ++setting) envp.push_back(*setting);
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0) _exit(120);
        int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, 1) < 0) _exit(121);
        execve(argv[0], argv.data(), envp.data());
        _exit(122);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same for the program of box, started from its contestant's directory.
inline int RunUnderStrace(const Sandbox &box, const std::vector<std::string> &options, const std::string &log,
                          int seconds) {
    return RunProgramUnderStrace(box.ProgramPath(), {}, box.WorkDir(), options, log, seconds);
}

// The options under which strace logs every fsync and fdatasync of the
// program and its processes (wine's, for the Windows program), with the file
// that each descriptor names.
inline const std::vector<std::string> SyncTrace = {"-f", "-qq", "-y", "-e", "trace=fsync,fdatasync", "-e", "signal=none"};

// The files that the logged syncs named, in their order.
inline std::vector<std::string> SyncedFiles(const std::string &log) {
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
