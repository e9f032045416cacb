/*
 * Carries a table row through one real run of a checker and judges what the run leaves. The row is
 * first spread into a list of tests, which gives both the contest file and the numbered files put
 * into a sandbox. RunCase gathers the exit status, standard output and grade file without judging
 * them. EndsAsExpected then compares them with the row byte for byte, leaving free only the
 * address in a run-time error's line.
 */
#include "kit/TaskKit.h"

#include <algorithm>
#include <cstdio>
#include <regex>

#include "support/Launcher.h"
#include "support/Sandbox.h"

namespace task_kit {

namespace {

const char TimeLimit[] = "10";
// The last character of a test's file names, by index: test 9 uses 9, test 10 uses a, test 20 uses
// k.
const char TestChars[] = "123456789abcdefghijk";

// The case's tests in order, test 1 from the case's own fields.
std::vector<Test> TestsOf(const Task &task, const Case &c) {
    std::vector<Test> tests = {{c.Input, c.Expected, c.Output, task.MaxScores, c.Ticks}};
    for (Test test : c.MoreTests) {
        if (test.MaxScores.empty()) test.MaxScores = task.MaxScores;
        tests.push_back(test);
    }
    return tests;
}

// The contest file of the one task: its tests, and a line per row holding
// that row's maximum score in each test.
std::string ContestFile(const Task &task, const std::vector<Test> &tests) {
    std::vector<std::string> lines = {"1", task.Name, TimeLimit, std::to_string(tests.size()),
                                      std::to_string(task.MaxScores.size())};
    for (size_t row = 0; row < task.MaxScores.size(); ++row) {
        std::string scores;
        // The scores are stored test by test but written row by row: tests with {10}, {7} and {4}
        // give the one line "10 7 4". A test with fewer maximums than the task has rows gets 0 for
        // the rest.
        for (const Test &test : tests)
            scores += (scores.empty() ? "" : " ") + std::to_string(row < test.MaxScores.size() ? test.MaxScores[row] : 0);
        lines.push_back(scores);
    }
    return Lines(lines);
}

}  // namespace

void PrintTo(const Case &c, std::ostream *os) { *os << c.Name; }

std::string Lines(const std::vector<std::string> &lines) { return CrLf(lines); }

CaseRun RunCase(const Task &task, const Case &c) {
    const std::string name = task.Name;
    const std::vector<Test> tests = TestsOf(task, c);
    Sandbox box(name + ".exe", false, BuiltProgram(task.Program));
    box.PutTestFile("verseny.dat", ContestFile(task, tests));
    if (task.Settings) box.PutTestFile(name + ".cfg", task.Settings);
    box.PutWorkFile(name + ".exe", "");
    // sizeof counts the closing NUL too, hence the 1 taken off to keep index within the 20
    // characters.
    for (size_t index = 0; index < tests.size() && index < sizeof TestChars - 1; ++index) {
        const Test &test = tests[index];
        const std::string suffix(1, TestChars[index]);
        if (test.Input) box.PutTestFile(name + ".be" + suffix, *test.Input);
        // The expected and the contestant's output share one file name; the two directories keep
        // them apart.
        if (test.Expected) box.PutTestFile(name + ".ki" + suffix, *test.Expected);
        box.PutWorkFile(name + ".st" + suffix, TimeFile(test.Ticks));
        if (test.Output) box.PutWorkFile(name + ".ki" + suffix, *test.Output);
    }

    CheckerRun run = box.Run();
    CaseRun outcome;
    outcome.ExitStatus = run.ExitStatus;
    outcome.Signalled = run.Signalled;
    outcome.Console = run.StdOut;
    outcome.GradeWritten = box.WorkFileExists(name + ".grd");
    if (outcome.GradeWritten) outcome.Grade = box.ReadWorkFile(name + ".grd");
    return outcome;
}

::testing::AssertionResult EndsAsExpected(const Task &task, const Case &c) {
    CaseRun outcome = RunCase(task, c);
    // Called once a comparison has failed; PrintToString escapes the bytes, so a missing CR LF
    // shows in the message.
    auto failure = [&]() {
        return ::testing::AssertionFailure() << "exit status " << outcome.ExitStatus
                                             << (outcome.Signalled ? " (by a signal)" : "") << ", standard output "
                                             << ::testing::PrintToString(outcome.Console) << ", grade file "
                                             << (outcome.GradeWritten ? ::testing::PrintToString(outcome.Grade)
                                                                      : std::string("none"));
    };
    const std::string console = c.Console.empty() ? "" : Lines(c.Console);
    if (c.RunError != 0) {
        char number[8];
        snprintf(number, sizeof number, "%03d", c.RunError);
        // The address may be any in hexadecimal, but the number must be the row's own, in three
        // digits.
        std::regex line(std::string("Runtime error ") + number + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
        // compare takes no more than standard output holds, so an output shorter than the expected
        // lines is unequal. regex_match must match the whole remainder, so text after the error's
        // line fails the row.
        bool consoleRight = outcome.Console.compare(0, console.size(), console) == 0 &&
                            std::regex_match(outcome.Console.substr(std::min(console.size(), outcome.Console.size())), line);
        if (outcome.Signalled || outcome.ExitStatus != c.RunError || outcome.GradeWritten || !consoleRight)
            return failure() << "; expected " << ::testing::PrintToString(console) << " then run-time error "
                             << c.RunError << ", and no grade file";
        return ::testing::AssertionSuccess();
    }
    if (outcome.Signalled || outcome.ExitStatus != 0 || outcome.Console != console || !outcome.GradeWritten ||
        outcome.Grade != Lines(c.Grade))
        return failure() << "; expected exit status 0, standard output " << ::testing::PrintToString(console)
                         << " and the grade file " << ::testing::PrintToString(Lines(c.Grade));
    return ::testing::AssertionSuccess();
}

// GoogleTest needs names that differ within one table, so two rows must not share a Name.
std::string CaseName(const ::testing::TestParamInfo<Case> &info) { return info.param.Name; }

}  // namespace task_kit
