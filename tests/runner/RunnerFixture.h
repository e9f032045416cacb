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
