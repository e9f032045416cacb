#include "kit/TaskKit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace fs = std::filesystem;

namespace task_kit {

namespace {

const char TimeLimit[] = "10";

// A test directory and a contestant directory under a fresh directory of
// /tmp, removed with all they hold.
class Directories {
public:
    Directories() {
        char pattern[] = "/tmp/task-kit-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directory(Tests());
        fs::create_directory(Work());
    }
    ~Directories() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Directories(const Directories &) = delete;
    Directories &operator=(const Directories &) = delete;

    std::string Tests() const { return root_ + "/tests"; }
    std::string Work() const { return root_ + "/work"; }

private:
    std::string root_;
};

// The contest file of the one task: one test, a row per maximum score.
std::string ContestFile(const Task &task) {
    std::vector<std::string> lines = {"1", task.Name, TimeLimit, "1", std::to_string(task.MaxScores.size())};
    for (int score : task.MaxScores) lines.push_back(std::to_string(score));
    return Lines(lines);
}

}  // namespace

void PrintTo(const Case &c, std::ostream *os) { *os << c.Name; }

std::string Lines(const std::vector<std::string> &lines) { return CrLf(lines); }

std::string ProgramOf(const char *target) {
    if (HostUnderTest() == Host::Windows) return WindowsBuildFile(std::string(target) + ".exe");
    return std::string(TASK_KIT_POSIX_BUILD) + "/" + target;
}

Outcome RunCase(const Task &task, const Case &c) {
    Directories dirs;
    std::string name = task.Name;
    std::string program = dirs.Tests() + "/" + name + ".exe";
    fs::copy_file(ProgramOf(task.Program), program);
    WriteBytes(dirs.Tests() + "/verseny.dat", ContestFile(task));
    auto put = [](const std::string &path, const std::optional<std::string> &bytes) {
        if (bytes) WriteBytes(path, *bytes);
    };
    put(dirs.Tests() + "/" + name + ".be1", c.Input);
    put(dirs.Tests() + "/" + name + ".ki1", c.Expected);
    WriteBytes(dirs.Work() + "/" + name + ".exe", "");
    WriteBytes(dirs.Work() + "/" + name + ".st1", TimeFile(c.Ticks));
    put(dirs.Work() + "/" + name + ".ki1", c.Output);

    CheckerRun run = RunProgram(program, program, dirs.Work());
    Outcome outcome;
    outcome.ExitStatus = run.ExitStatus;
    outcome.Signalled = run.Signalled;
    outcome.Console = run.StdOut;
    std::string grade = dirs.Work() + "/" + name + ".grd";
    outcome.GradeWritten = FileExists(grade);
    if (outcome.GradeWritten) outcome.Grade = ReadBytes(grade);
    return outcome;
}

::testing::AssertionResult EndsAsExpected(const Task &task, const Case &c) {
    Outcome outcome = RunCase(task, c);
    auto failure = [&]() {
        return ::testing::AssertionFailure() << "exit status " << outcome.ExitStatus
                                             << (outcome.Signalled ? " (by a signal)" : "") << ", standard output "
                                             << ::testing::PrintToString(outcome.Console) << ", grade file "
                                             << (outcome.GradeWritten ? ::testing::PrintToString(outcome.Grade)
                                                                      : std::string("none"));
    };
    if (c.RunError != 0) {
        char number[8];
        snprintf(number, sizeof number, "%03d", c.RunError);
        std::regex line(std::string("Runtime error ") + number + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
        if (outcome.Signalled || outcome.ExitStatus != c.RunError || outcome.GradeWritten ||
            !std::regex_match(outcome.Console, line))
            return failure() << "; expected run-time error " << c.RunError << " and no grade file";
        return ::testing::AssertionSuccess();
    }
    if (outcome.Signalled || outcome.ExitStatus != 0 || !outcome.Console.empty() || !outcome.GradeWritten ||
        outcome.Grade != Lines(c.Grade))
        return failure() << "; expected exit status 0, nothing printed and the grade file "
                         << ::testing::PrintToString(Lines(c.Grade));
    return ::testing::AssertionSuccess();
}

std::string CaseName(const ::testing::TestParamInfo<Case> &info) { return info.param.Name; }

}  // namespace task_kit
