// The marks beside a test's verdict from the record of its runs that
// run-contest leaves beside the grade file (TASK.run, see the README's
// "Running the contestants' programs"): the run crashed, ran into the memory
// limit, or was ended at the time limit. A record is read like a grade file
// (its exact name, a regular file reached without a link) but believed only
// as an annotation: it never changes a score, a verdict or a rank.
#pragma once

#include <string>
#include <string_view>

namespace report {

// The marks, one character each.
constexpr char CrashedMark = 'c';
constexpr char MemoryMark = 'm';
constexpr char TimeLimitMark = 't';

// A mark's word in the CSV's and the JSON's "run" field: "crashed",
// "memory", "time", or "" for none.
const char *RunMarkName(char mark);

// A test's mark in marks (test 1..), ' ' where the record has none.
char RunMarkOf(const std::string &marks, int test);

// The largest record read (a record of 20 tests is a few KiB).
constexpr std::size_t MaxRunRecordBytes = 256 << 10;

// One mark per test 1..tests (' ' for none) from a record's bytes; an empty
// text when they are no record.
std::string RunMarksOf(std::string_view record, int tests);

// The marks of the record named recordName in directory; empty when there
// is none to believe.
std::string ReadRunMarks(const std::string &directory, const std::string &recordName, int tests);

// The record's name beside a grade file's ("ABC.grd" gives "ABC.run").
std::string RunRecordName(const std::string &gradeName);

}  // namespace report
