// The calls of checker/Judgment.h, each tried by the probe judgment
// (ApiProbe.cpp) in a test of its own: what it records, or the run-time
// error it stops the run with.
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

// Two rows: row 2 shows a message set beside the verdict of row 1.
const task_kit::Task Probe{"checker-apiprobe", {4, 9}, "API"};

std::vector<std::string> Grade(const char *score, const std::string &first, const std::string &second = "") {
    return {score, "  0", " 1.1 " + first, " 1.2 " + second, "18 "};
}

const task_kit::Case Cases[] = {
    // Checked reads of the test material: the value, or a stop of the run.
    {"ARealInRange", Lines({"real 2.5"}), "", "", Grade("  0", "2.50")},
    {"ARealAboveTheRange", Lines({"real 2.51"}), "", "", {}, 201},
    {"ARealMissing", Lines({"real"}), "", "", {}, 100},
    {"ARealThatIsNone", Lines({"real 1,5"}), "", "", {}, 106},
    {"AnIntAtTheLowEnd", Lines({"int -3"}), "", "", Grade("  0", "-3")},
    {"AnIntBelowTheRange", Lines({"int -4"}), "", "", {}, 201},
    {"AnIntAbove32Bits", Lines({"int 2147483648"}), "", "", {}, 106},
    {"AnIntMissing", Lines({"int"}), "", "", {}, 100},
    {"ACheckedReadOfTheOutput", Lines({"output"}), "", Lines({"1"}), {}, 201},
    {"RequireHolds", Lines({"require 1"}), "", "", Grade("  0", "")},
    {"RequireFails", Lines({"require 2"}), "", "", {}, 201},
    // The contestant's numbers: true and the value, or false with nothing pending.
    {"TryReadsANumber", Lines({"try"}), "", Lines({"-5"}), Grade("  1", "-5 0")},
    {"TryAtTheEnd", Lines({"try"}), "", Lines({"  "}), Grade("  0", "7 0")},
    {"TryTakesTheFormatError", Lines({"try"}), "", Lines({"5x"}), Grade("  0", "7 0")},
    {"ParseIntOfAToken", Lines({"parse"}), "", Lines({"$1F"}), Grade("  1", "31")},
    {"ParseIntOfAWord", Lines({"parse"}), "", Lines({"NONE"}), Grade("  0", "7")},
    {"ParseIntOfAnEmptyText", Lines({"parse"}), "", "", Grade("  0", "7")},
    {"ParseIntOfThirtyThreeBytes", Lines({"parse"}), "", Lines({std::string(32, '0') + "1"}), Grade("  0", "7")},
    // Verdicts and formatted messages.
    {"AcceptScoresTheRowsMaximum", Lines({"accept"}), "", "", Grade("  4", MessageCorrect)},
    {"AMessageCutTo80Bytes", Lines({"long"}), "", "",
     Grade("  2", "HIBA: 0123456789012345678901234567890123456789abcdefghijklmnopqrstuvwxyzABCDEFGH")},
    {"APercentSignAndAByteAbove0x7F", Lines({"percent"}), "", "", Grade("  0", "HIBA: 50% k\xE9sz")},
    {"SetMessageFormatsTooInItsRow", Lines({"setmessage"}), "", "", Grade("  0", "", "HIBA: 2. sor")},
    {"NoVerdictRecordsNothing", Lines({"nothing"}), "", "", Grade("  0", "")},
    {"ARowAboveFive", Lines({"row"}), "", "", {}, 201},
};

TASK_TABLE(Probe, Cases);

}  // namespace
