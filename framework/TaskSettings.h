// The stock judgments' settings: the task's file TASK.cfg in the test
// directory, beside verseny.dat (TASK the task's name as its section writes
// it), found and opened as the contest file is. Each line is empty, a
// comment (its first token begins with #), or a key and its value,
// separated by blanks; a line ends at CR LF, a CR or an LF. The keys
// (letters of either case):
//   absolute-tolerance R   checker-reals: within R of the expected value
//   relative-tolerance R   checker-reals: within R times its magnitude
//   case-insensitive yes|no   tokens compare a..z alike A..Z
//   ignore-extra-lines yes|no   checker-rows: a token after the last row's
//                               line leaves that row's verdict as it is
// R is a real of at most 18 significant digits, 0 or more. Without the
// file every setting has its default (1e-6, 1e-6, no, yes), which is the
// judgments' behaviour without settings. A key that the program does not
// take, a key given twice or a value that does not fit its key stops the
// run before the judgment of the first test: a console line
// "Gradkit error: TASK.cfg line N: what is wrong", then run-time error 106.
// A file of that name that cannot be opened (a directory, say) stops it
// with "Gradkit error: TASK.cfg cannot be opened" and the open's number.
#pragma once

#include <cstdint>

#include "textfiles/OutputReading.h"

// Which keys a program takes: a sum of these.
enum SettingKeys : uint8_t { ToleranceKeys = 1, LetterCaseKey = 2, ExtraLinesKey = 4 };

// Significant digits of a tolerance at most: a relative tolerance's digits
// are multiplied as one 64-bit integer.
constexpr int ToleranceDigitLimit = 18;

// The task's settings, each its default unless the file sets it.
struct TaskSettings {
    DecimalReal AbsoluteTolerance;
    DecimalReal RelativeTolerance;
    LetterCase Letters;
    bool ExtraLinesIgnored;
};

// The settings, read from the file on the first call of the run (a
// judgment calls it as CheckTest starts), then kept. keys: the keys the
// program takes (the same on every call).
const TaskSettings &SettingsOfTask(uint8_t keys);
