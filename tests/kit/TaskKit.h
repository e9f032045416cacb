// The test kit for a task's judgment: its cases as a table, each one run by
// the built checker program in a throw-away test directory and contestant
// directory, as an organiser would start it, and judged by the exact bytes
// of the grade file it leaves.
//
// A table is a GoogleTest program of its own, declared in CMake with
//   add_task_table(NAME SOURCE PROGRAM)      (tests/kit/CMakeLists.txt)
// where PROGRAM is the add_task_checker target under test. It runs twice:
// once against the POSIX program, and once, as Windows.*, against the
// Windows cross build's PROGRAM.exe under Wine, when the build was
// configured with one (CHECKER_WINDOWS_BUILD). The source, in full:
//
//   #include "kit/TaskKit.h"
//   const task_kit::Task MyTask{"checker-mytask", {10}};
//   const task_kit::Case Cases[] = {
//       {"Correct", "5\r\n", "25\r\n", "25\r\n", {" 10", " 1.1 HELYES", "18 "}},
//       ...
//   };
//   TASK_TABLE(MyTask, Cases)
//
// Each case is a contest of one task: its test 1 (the test input, the
// expected output and the contestant's output as bytes), then the grade file
// expected, line by line without the CR LF after each. The contestant's
// program file is there and the test's time file says 18 ticks (about one
// second) under a limit of 10 seconds, so the judgment decides; the grade
// file then holds a line of scores per row, a message line per row
// ("tt.r message", the test number right-aligned in 2), and the times line
// "18 ". A case may go on with tests 2, 3, ... (MoreTests), each with its
// own files, time and maximum scores, all judged in one run: so a judgment
// that keeps anything from one test to the next fails its cases. A file
// left out is the point of a row too: the entry's console line for it is
// expected in Console.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace task_kit {

// The task: the build target of its checker, the maximum score of each of
// its score rows (one to five) for the test of every case, its name, and
// the bytes of its settings file (NAME.cfg in the test directory, read by
// the stock judgments), none when Settings is null.
struct Task {
    const char *Program;
    std::vector<int> MaxScores = {1};
    const char *Name = "ABC";
    const char *Settings = nullptr;
};

// A test after a case's first: its files (std::nullopt: left out), the
// maximum score of each row (empty: the task's) and its time file's ticks.
struct Test {
    std::optional<std::string> Input;     // TASK.be<n>, in the test directory
    std::optional<std::string> Expected;  // TASK.ki<n>, in the test directory
    std::optional<std::string> Output;    // TASK.ki<n>, in the contestant's directory
    std::vector<int> MaxScores = {};
    int Ticks = 18;
};

// One row of a table. An empty Grade with a RunError: the run must stop
// with that run-time error ("Runtime error NNN at SSSS:OOOO." on standard
// output, the same exit status) and write no grade file. A file given as
// std::nullopt is left out, and Ticks is the time file's run time, for the
// rows that show what the entry does before a judgment is called. Console:
// the lines that standard output must hold (before a run-time error's
// line), each without its CR LF; none by default.
struct Case {
    const char *Name;                     // a GoogleTest name: letters, digits and _
    std::optional<std::string> Input;     // TASK.be1, in the test directory
    std::optional<std::string> Expected;  // TASK.ki1, in the test directory
    std::optional<std::string> Output;    // TASK.ki1, in the contestant's directory
    std::vector<std::string> Grade;
    int RunError = 0;
    int Ticks = 18;  // 18.2 a second; the time limit is 10 seconds (182 ticks)
    std::vector<Test> MoreTests = {};     // tests 2, 3, ... (at most 20 in all)
    std::vector<std::string> Console = {};
};

void PrintTo(const Case &c, std::ostream *os);

// What one run left behind.
struct CaseRun {
    int ExitStatus = -1;
    bool Signalled = false;
    std::string Console;     // the exact bytes on standard output
    bool GradeWritten = false;
    std::string Grade;       // the grade file's bytes
};

// Runs the task's program over the case's files in fresh directories.
CaseRun RunCase(const Task &task, const Case &c);

// The case's run ended as its row says: with exit status 0, exactly its
// console lines on standard output and exactly its grade lines (each
// followed by CR LF), or with its console lines, then its run-time error's
// line, and no grade file.
::testing::AssertionResult EndsAsExpected(const Task &task, const Case &c);

// Each case its own named test: the case's Name.
std::string CaseName(const ::testing::TestParamInfo<Case> &info);

// Lines joined with CR LF after each: text files as the tests write them.
std::string Lines(const std::vector<std::string> &lines);

}  // namespace task_kit

// A parameterised test over the table cases (an array or a vector of
// task_kit::Case) of task (a task_kit::Task), named after the task.
#define TASK_TABLE(task, cases)                                                                          \
    class task##Table : public ::testing::TestWithParam<::task_kit::Case> {};                            \
    TEST_P(task##Table, GradesAsTheTableSays) { EXPECT_TRUE(::task_kit::EndsAsExpected(task, GetParam())); } \
    INSTANTIATE_TEST_SUITE_P(task, task##Table, ::testing::ValuesIn(cases), ::task_kit::CaseName)
