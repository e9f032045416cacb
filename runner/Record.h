// The record of a task's runs in a contestant's directory, TASK.run, a text
// file replaced whole after the task's runs (README, "The record of the
// runs"). Its first line is "run-contest record 1", then one line per test:
//   <test> end=<end> cpu_ms=<C> wall_ms=<W> memory_kib=<M> limit=<cause> ticks=<T> stderr=<bytes>
// <end> is exit:<status>, signal:<number>, not-started, lost (the guard gave
// no report), interrupted or not-run; <cause> is -, time, memory, output or
// processes; <bytes> is the first StderrBytes of standard error, every byte
// outside 0x20..0x7E and the backslash as \xHH. A record is only an
// annotation: nothing is graded from it.
#pragma once

#include <string>
#include <vector>

#include "runner/Execution.h"

namespace runner {

// Bytes of standard error kept per run.
constexpr std::size_t StderrBytes = 4096;

// One test's line of the record.
struct TestRecord {
    int Test = 0;
    bool Ran = false;
    RunResult Result;
    int Ticks = 0;
    std::string Stderr;
};

// "exit:0", "signal:9", ...
std::string EndWords(const TestRecord &test);

// The whole record.
std::string RecordText(const std::vector<TestRecord> &tests);

}  // namespace runner
