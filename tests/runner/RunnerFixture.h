// End-to-end support for run-contest: a throw-away contest on disk (the
// grade-contest tests' ContestDir), the built hostile and ordinary
// contestant programs (programs/*.c), and a run of the built run-contest
// with its output, error output and end.
#pragma once

#include <gtest/gtest.h>
#include <dirent.h>

#include <cstdint>
#include <map>

#include "../contest/ContestFixture.h"

namespace runner_test {

using namespace contest_test;

// A built contestant program by its source's name ("endless_loop").
inline std::string ProgramPath(const std::string &name) { return std::string(RUNNER_PROGRAMS_DIR) + "/" + name; }

// Puts a built program in a contestant's directory as its program file.
inline void PutProgram(const ContestDir &c, const std::string &who, const std::string &task, const std::string &name) {
    fs::create_directories(c.Contestant(who));
    const std::string target = c.Contestant(who) + "/" + task + ".exe";
    fs::copy_file(ProgramPath(name), target, fs::copy_options::overwrite_existing);
}

// The two numbers of a time file, or {-1, -1} when it is not 8 bytes.
inline std::pair<std::int32_t, std::int32_t> TimeFileNumbers(const std::string &bytes) {
    if (bytes.size() != 8) return {-1, -1};
    auto at = [&](int offset) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
        return static_cast<std::int32_t>(value);
    };
    return {at(0), at(4)};
}

// The value of key in test n's line of a record ("end", "limit"), or "".
inline std::string RecordField(const std::string &record, int test, const std::string &key) {
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, std::to_string(test).size() + 1, std::to_string(test) + " ") != 0) continue;
        const std::size_t at = line.find(" " + key + "=");
        if (at == std::string::npos) return "";
        const std::size_t from = at + key.size() + 2;
        return line.substr(from, line.find(' ', from) - from);
    }
    return "";
}

// The processes whose command name is comm (a task's program file's name
// is unique to its test).
inline std::vector<int> ProcessesNamed(const std::string &comm) {
    std::vector<int> found;
    DIR *proc = opendir("/proc");
    if (!proc) return found;
    while (dirent *entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::string name = Read("/proc/" + std::string(entry->d_name) + "/comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        if (name == comm) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// Runs a program with arguments, as RunGradeContest runs grade-contest;
// environment, when given, replaces the environment.
inline Ran RunProgram(const std::string &binary, const std::vector<std::string> &arguments,
                      const std::function<bool()> &interruptWhen = {}, double deadline = 120,
                      const std::vector<std::string> &environment = {}) {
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
    Ran ran;
    bool sent = false;
    int open = 2;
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
            ADD_FAILURE() << binary << " still running after " << deadline << " s";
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

inline Ran RunRunContest(const std::vector<std::string> &arguments, const std::function<bool()> &interruptWhen = {},
                         double deadline = 120) {
    return RunProgram(RUN_CONTEST_BINARY, arguments, interruptWhen, deadline);
}

// A task of one test (or tests) with the given time limit, whose test
// inputs are given; every expected output is "1 2 3".
inline std::string AddRunTask(const ContestDir &c, const std::string &task, const std::string &timeLimit,
                              const std::vector<std::string> &inputs) {
    std::vector<std::string> section = {"1", task, timeLimit, std::to_string(inputs.size()), "1"};
    std::string scores;
    for (std::size_t i = 0; i < inputs.size(); ++i) scores += (i ? " 1" : "1");
    section.push_back(scores);
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const char suffix = static_cast<char>(i < 9 ? '1' + i : 'a' + i - 9);
        files.push_back({task + ".be" + suffix, inputs[i]});
        files.push_back({task + ".ki" + suffix, CrLf({"1 2 3"})});
    }
    return c.AddTask(task, task + ".exe", CrLf(section), files);
}

}  // namespace runner_test
