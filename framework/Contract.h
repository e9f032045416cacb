// The checker's contract with the files around it: a task's limits, the
// names of the contest file and of a test's files, and the messages the
// framework records itself. The framework takes them from here, and the
// organiser's tools read them through report/CheckerContract.h, so that each
// is written once. Constants only: this header includes nothing and holds no
// run state. Each \x escape is closed by a string break where a hexadecimal
// digit follows it, so that it stays one byte.
#pragma once

// A task has 1..MaxRows score rows and 1..MaxTests tests.
constexpr int MaxRows = 5;
constexpr int MaxTests = 20;

// The contest file's task name line: the first NameLineBytes are read.
constexpr int NameLineBytes = 255;

// The suffix character of test 1..MaxTests, TestSuffixes[test - 1]: "1".."9",
// then "a".."k".
constexpr char TestSuffixes[MaxTests + 1] = "123456789abcdefghijk";

// A time file's run time is in ticks of the old PC clock: TicksPerPeriod
// ticks are TickPeriodSeconds seconds (18.2 a second).
constexpr int TicksPerPeriod = 91;
constexpr int TickPeriodSeconds = 5;

// The contest file, in the test directory.
constexpr char ContestFileLeafName[] = "verseny.dat";
// A test's files are the task name, one of these and the test's suffix: its
// input and expected output in the test directory, the contestant's output
// (named as the expected output) and time file in the current directory.
constexpr char InputExtension[] = ".be";
constexpr char OutputExtension[] = ".ki";
constexpr char TimeExtension[] = ".st";
// The grade file: the task name and this, in the current directory.
constexpr char GradeExtension[] = ".grd";

// The messages the framework records in row 1 of a test, byte for byte; the
// judgments' own are checker/Messages.h's.
// "Time limit exceeded": the time file's ticks beyond the task's limit.
constexpr char MessageTimeLimit[] = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
// "No output file": none, a link, or one of the test's own files.
constexpr char MessageNoOutput[] = "HIBA: Nincs output \xE1llom\xE1ny";
// "No EXE file!": the contestant's program is missing (test 1 only).
constexpr char MessageNoProgram[] = "HIBA: nincs EXE \xE1llom\xE1ny!";
// The faults of the test material (or of the runner), not the contestant's.
constexpr char MessageNoTimeFile[] = "TEST ERROR: Time file not found";
constexpr char MessageNoTestInput[] = "TEST ERROR: Test input not found";
constexpr char MessageNoExpectedOutput[] = "TEST ERROR: Test output not found";
