// The example contest laid out for grade-contest: four tasks, each with its
// stock checker placed as TASK.exe in a copy of its test directory beside
// the contest's verseny.dat, and a copy of every example contestant.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ContestFixture.h"

namespace contest_test {

// Each task of the example contest and the program that checks it, in the
// order the tasks are given.
inline const std::vector<std::pair<std::string, std::string>> &ExampleTasks() {
    static const std::vector<std::pair<std::string, std::string>> tasks = {
        {"ABC", CHECKER_PROGRAM},
        {"SZAVAK", CHECKER_TOKENS_PROGRAM},
        {"KERULET", CHECKER_REALS_PROGRAM},
        {"STAT", CHECKER_ROWS_PROGRAM},
    };
    return tasks;
}

// Lays the example contest out in c; the --task arguments, in task order.
inline std::vector<std::string> LayOutExamples(const ContestDir &c) {
    namespace fs = std::filesystem;
    const fs::path examples = EXAMPLES_DIR;
    std::vector<std::string> arguments;
    for (const auto &[task, program] : ExampleTasks()) {
        const std::string dir = c.Tests(task);
        fs::create_directories(dir);
        for (const auto &entry : fs::directory_iterator(examples / "tests" / task))
            fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
        fs::copy_file(examples / "tests" / "verseny.dat", dir + "/verseny.dat");
        fs::copy_file(program, dir + "/" + task + ".exe");
        arguments.push_back("--task=" + dir);
    }
    fs::remove_all(c.Contestants());
    fs::copy(examples / "contestants", c.Contestants(), fs::copy_options::recursive);
    return arguments;
}

}  // namespace contest_test
