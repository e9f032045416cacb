// End-to-end support for grade-contest: a throw-away contest on disk (test
// directories holding a copy of the built checker, or a fake checker script,
// under a task's name; contestants' directories) and a run of the built
// grade-contest (or another program) with its output, error output and end.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace contest_test {

namespace fs = std::filesystem;

inline std::string CrLf(const std::vector<std::string> &lines) {
    std::string joined;
    for (const std::string &line : lines) joined += line + "\r\n";
    return joined;
}

// The 8 bytes of a time file: ticks, then 0, little-endian.
inline std::string TimeFile(int ticks) {
    std::string bytes;
    for (int value : {ticks, 0})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

inline void Put(const std::string &path, const std::string &bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << bytes;
}

inline std::string Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Every name in a directory that a temporary file (or an old set-aside)
// would have.
inline std::vector<std::string> Leftovers(const std::string &directory) {
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        if (name.find(".aside") != std::string::npos || name.find(".tmp") != std::string::npos) found.push_back(name);
    }
    return found;
}

// What a run of a program gave.
struct Ran {
    int Status = -1;
    int Signal = 0;
    std::string Out;
    std::string Err;
    double Seconds = 0;
};

// Runs a program with arguments. interruptWhen, when given, is asked every
// 10 ms and SIGINT is sent once it says yes. A run still going after
// deadline seconds is killed and fails the test. environment, when given,
// replaces the environment; closeOutput closes the reading end of its
// standard output at once.
inline Ran RunProgram(const std::string &binary, const std::vector<std::string> &arguments,
                      const std::function<bool()> &interruptWhen = {}, double deadline = 120,
                      const std::vector<std::string> &environment = {}, bool closeOutput = false) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        std::vector<std::string> words{binary};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = environment;
        std::vector<char *> envp;
        for (std::string &word : env) envp.push_back(word.data());
        envp.push_back(nullptr);
        if (environment.empty()) execv(binary.c_str(), argv.data());
        else execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (closeOutput) {
        close(out[0]);
        out[0] = -1;
    }
    Ran ran;
    bool sent = false;
    int open = (out[0] >= 0) + 1;
    while (open > 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        poll(fds, 2, 10);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char block[4096];
            ssize_t got = read(fds[i].fd, block, sizeof block);
            if (got > 0) {
                (i == 0 ? ran.Out : ran.Err).append(block, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                (i == 0 ? out[0] : err[0]) = -1;
                --open;
            }
        }
        if (interruptWhen && !sent && interruptWhen()) {
            kill(pid, SIGINT);
            sent = true;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(deadline)) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << fs::path(binary).filename().string() << " still running after " << deadline << " s";
            break;
        }
    }
    if (out[0] >= 0) close(out[0]);
    if (err[0] >= 0) close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ran.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status)) ran.Status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ran.Signal = WTERMSIG(status);
    return ran;
}

// Runs grade-contest with arguments, as RunProgram runs a program.
inline Ran RunGradeContest(const std::vector<std::string> &arguments, const std::function<bool()> &interruptWhen = {},
                           double deadline = 120, bool closeOutput = false) {
    return RunProgram(GRADE_CONTEST_BINARY, arguments, interruptWhen, deadline, {}, closeOutput);
}

// A contest on disk: <root>/tests/<task>/ and <root>/contestants/<name>/,
// and <root>/private/, where grade-contest makes its private directory
// while the contest exists (TMPDIR for the programs started meanwhile).
class ContestDir {
public:
    ContestDir() {
        char pattern[] = "/tmp/grade-contest-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directories(root_ + "/tests");
        fs::create_directories(root_ + "/contestants");
        fs::create_directories(root_ + "/private");
        // As /tmp itself: a program that drops its rights (run-contest runs
        // the contestants' programs as nobody) must reach a private
        // directory made there.
        fs::permissions(root_, fs::perms(0755));
        fs::permissions(root_ + "/private", fs::perms(01777));
        const char *before = std::getenv("TMPDIR");
        if (before) tmpdirBefore_ = before;
        hadTmpdir_ = before != nullptr;
        setenv("TMPDIR", (root_ + "/private").c_str(), 1);
    }
    ~ContestDir() {
        if (hadTmpdir_) setenv("TMPDIR", tmpdirBefore_.c_str(), 1);
        else unsetenv("TMPDIR");
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    ContestDir(const ContestDir &) = delete;
    ContestDir &operator=(const ContestDir &) = delete;

    std::string Root() const { return root_; }
    std::string Tests(const std::string &task) const { return root_ + "/tests/" + task; }
    std::string Contestant(const std::string &name) const { return root_ + "/contestants/" + name; }
    std::string Contestants() const { return root_ + "/contestants"; }

    // A test directory holding a copy of the built checker as checkerName,
    // the contest file and the test files (name, bytes).
    std::string AddTask(const std::string &task, const std::string &checkerName, const std::string &contestFile,
                        const std::vector<std::pair<std::string, std::string>> &files) const {
        const std::string dir = Tests(task);
        fs::create_directories(dir);
        fs::copy_file(CHECKER_PROGRAM, dir + "/" + checkerName);
        Put(dir + "/verseny.dat", contestFile);
        for (const auto &[name, bytes] : files) Put(dir + "/" + name, bytes);
        return dir;
    }

    // A test directory whose checker is a shell script (and a test's files,
    // which the material check asks for).
    std::string AddFakeTask(const std::string &task, const std::string &script) const {
        const std::string dir = Tests(task);
        Put(dir + "/verseny.dat", CrLf({"1", task, "1", "1", "1", "1"}));
        Put(dir + "/" + task + ".be1", CrLf({"1 1 0"}));
        Put(dir + "/" + task + ".ki1", CrLf({"1"}));
        Put(dir + "/" + task + ".exe", "#!/bin/sh\n" + script + "\n");
        fs::permissions(dir + "/" + task + ".exe", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        return dir;
    }

    // Puts a file in a contestant's directory (made when missing).
    void PutWork(const std::string &contestant, const std::string &name, const std::string &bytes) const {
        Put(Contestant(contestant) + "/" + name, bytes);
    }
    std::string ReadWork(const std::string &contestant, const std::string &name) const {
        return Read(Contestant(contestant) + "/" + name);
    }

    // What grade-contest left in the place of its private directories.
    std::vector<std::string> PrivateLeftovers() const {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(root_ + "/private")) found.push_back(entry.path().string());
        return found;
    }

private:
    std::string root_;
    std::string tmpdirBefore_;
    bool hadTmpdir_ = false;
};

}  // namespace contest_test
