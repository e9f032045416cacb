#include "kit/TaskKit.h"

#include <cstdio>
#include <regex>

#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace task_kit {

namespace {

const char TimeLimit[] = "10";

// The contest file of the one task: one test, a row per maximum score.
std::string ContestFile(const Task &task) {
    std::vector<std::string> lines = {"1", task.Name, TimeLimit, "1", std::to_string(task.MaxScores.size())};
    for (int score : task.MaxScores) lines.push_back(std::to_string(score));
    return Lines(lines);
}

}  // namespace

void PrintTo(const Case &c, std::ostream *os) { *os << c.Name; }

std::string Lines(const std::vector<std::string> &lines) { return CrLf(lines); }

Outcome RunCase(const Task &task, const Case &c) {
    const std::string name = task.Name;
    Sandbox box(name + ".exe", false, BuiltProgram(task.Program));
    box.PutTestFile("verseny.dat", ContestFile(task));
    if (task.Settings) box.PutTestFile(name + ".cfg", task.Settings);
    if (c.Input) box.PutTestFile(name + ".be1", *c.Input);
    if (c.Expected) box.PutTestFile(name + ".ki1", *c.Expected);
    box.PutWorkFile(name + ".exe", "");
    box.PutWorkFile(name + ".st1", TimeFile(c.Ticks));
    if (c.Output) box.PutWorkFile(name + ".ki1", *c.Output);

    CheckerRun run = box.Run();
    Outcome outcome;
    outcome.ExitStatus = run.ExitStatus;
    outcome.Signalled = run.Signalled;
    outcome.Console = run.StdOut;
    outcome.GradeWritten = box.WorkFileExists(name + ".grd");
    if (outcome.GradeWritten) outcome.Grade = box.ReadWorkFile(name + ".grd");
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
