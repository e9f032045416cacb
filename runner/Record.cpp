/*
 * Turns the test records of one task into the text of its record file, a heading and then one line
 * per test in the order given, with the end word taken from EndWords.
 */
#include "runner/Record.h"

#include "report/Messages.h"

namespace runner {

std::string EndWords(const TestRecord &test) {
    // Asked first, since the Result of a test that did not run describes no run.
    if (!test.Ran) return "not-run";
    const RunResult &r = test.Result;
    switch (r.Ended) {
    case RunResult::End::Exited: return "exit:" + std::to_string(r.Status);
    case RunResult::End::Signalled: return "signal:" + std::to_string(r.Signal);
    case RunResult::End::NotStarted: return "not-started";
    case RunResult::End::Interrupted: return "interrupted";
    case RunResult::End::Lost: return "lost";
    }
    return "lost";
}

std::string RecordText(const std::vector<TestRecord> &tests) {
    std::string text = "run-contest record 1\n";
    for (const TestRecord &test : tests) {
        const RunResult &r = test.Result;
        // Times are cut to whole milliseconds: 1999 microseconds give 1. The stderr field stands
        // last because its escaped bytes can still hold spaces.
        text += std::to_string(test.Test) + " end=" + EndWords(test) + " cpu_ms=" + std::to_string(r.CpuMicroseconds / 1000) +
                " wall_ms=" + std::to_string(r.WallMicroseconds / 1000) + " memory_kib=" + std::to_string(r.PeakMemoryKib) +
                " limit=" + CauseName(r.Why) + " ticks=" + std::to_string(test.Ticks) +
                " stderr=" + report::EscapeBytes(test.Stderr) + "\n";
    }
    return text;
}

}  // namespace runner
