// The grading framework: the run state of one checking run (the task record,
// the test counters, the per-test names and files), start-up from the
// program's own path and the contest file, preparing each test, recording
// scores and messages, and writing the grade file. All of it is global,
// starts zeroed and lives for the whole run; the checker reads it.
#pragma once

#include <cstdint>

#include "framework/Contract.h"
#include "textfiles/TextFiles.h"

// One task of the contest file. The tables are indexed row first, then test
// (rows 1..MaxRows, tests 1..MaxTests); reach them only through the checked
// accessors below, which stop the run with 201 outside those ranges.
struct TaskRecord {
    Float48 TimeLimit;  // seconds allowed for one test
    int16_t Rows;       // score rows per test, as the contest file says
    int16_t Tests;      // tests, as the contest file says
    int16_t MaxScore[MaxRows][MaxTests];  // stored only
    int16_t Score[MaxRows][MaxTests];
    MessageText Msg[MaxRows][MaxTests];
    // Recorded run time in ticks (999 for a negative aux value). Reading the
    // section's score rows sets every test's entry to -1, and reading its time
    // file sets the test's own; so it stays 0 where the section has no score
    // rows or no section matched, and -1 for a test whose time file was not read.
    int32_t Time[MaxTests];
};

extern TaskRecord Task;
extern int16_t NumTests;   // tests the checker runs: Task.Tests of the matching section
extern int16_t CurTest;    // 0 before the first test, then 1, 2, ...
extern ShortText TestDir;  // directory of the program file, ending with its separator
extern ShortText TaskName; // upper-cased base name; then the matching section's name line
extern ShortText TestSuffix;
extern ShortText InpName, ExpName, OutName, TimeName;
extern TextFile InpFile;   // test input, in the test directory
extern TextFile ExpFile;   // expected output, in the test directory
extern TextFile OutFile;   // contestant's output, in the current directory
extern RecordFile TimeFile; // contestant's time file, in the current directory

// The suffix character of test 1..20: "1".."9", then "a".."k".
unsigned char TestChar(int test, CodePlace at = CodePlace::Here());

// Checked table entries; a run error names the caller's line.
int16_t &MaxScoreAt(TaskRecord &task, int row, int test, CodePlace at = CodePlace::Here());
int16_t &ScoreAt(TaskRecord &task, int row, int test, CodePlace at = CodePlace::Here());
MessageText &MsgAt(TaskRecord &task, int row, int test, CodePlace at = CodePlace::Here());
int32_t &TimeAt(TaskRecord &task, int test, CodePlace at = CodePlace::Here());

// Start-up: splits the program path, loads the task's section of the contest
// file and probes the contestant's program file. Returns with CurTest 0 and
// no error pending; ends the run itself with status 1 when the contest file
// cannot be opened, and through Finish when the program file is missing.
void Init();

// Closes the current test's four files; no error is pending afterwards.
void CloseTestFiles();

// Closes the previous test's files, moves CurTest on and prepares that test.
// True: InpFile, ExpFile and OutFile are open at their first byte. False: the
// test's message is recorded and it must not be judged.
bool NextTest();

// Records a score or a message in a row of the current test; a row outside
// 1..5 or a CurTest outside 1..20 stops the run with 201 at the caller's line.
void SetScore(int16_t row, int16_t value, CodePlace at = CodePlace::Here());
void SetMessage(int16_t row, const ShortText &text, CodePlace at = CodePlace::Here());
void SetMessage(int16_t row, const char *literal, CodePlace at = CodePlace::Here());

// Closes the last test's files, writes the grade file and ends the run with 0.
[[noreturn]] void Finish();
