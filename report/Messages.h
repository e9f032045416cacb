// What the checker's messages mean, and how message bytes are shown (names:
// DisplayText.h). The checker writes a fixed set of messages whose bytes come from
// two old code pages; a verdict is recognised by the whole message, byte for
// byte.
#pragma once

#include <string>
#include <string_view>

#include "report/DisplayText.h"

namespace report {

enum class Verdict {
    Correct,
    WrongAnswer,
    FormatError,
    TooManyNumbers,
    MoreTokens,    // the stock judgments: more output than expected
    FewerTokens,   // less output than expected
    Inexact,       // a number outside the tolerance
    MissingRow,    // the row's line is missing from the output
    TimeLimit,
    NoOutput,
    NoProgram,
    NoTimeFile,
    NoTestInput,
    NoExpectedOutput,
    Empty,  // an empty message: the test was not judged (tests after a missing program)
    Other,  // any message the checker does not write
};

struct VerdictInfo {
    Verdict Kind;
    char Symbol;               // the table's one character
    std::string_view CsvName;  // the CSV's verdict field
    std::string_view Meaning;  // the legend's words
};

// Every verdict in the legend's order.
const VerdictInfo *AllVerdicts(std::size_t &count);
const VerdictInfo &Info(Verdict verdict);
Verdict Classify(std::string_view message);

// True for the messages the checker records for a fault of the test
// material or of the runner (a time file, a test input or an expected
// output not found): the organiser's, not the contestant's.
bool IsTestMaterialFault(Verdict verdict);

// Message bytes as UTF-8 text. The bytes 0x20..0x7E but the backslash are
// ASCII; the seven letters of the checker's messages are decoded (0x94 ö,
// 0xA0 á, 0xA1 í as in CP852, 0xE1 á, 0xE9 é, 0xF5 ő, 0xFA ú as in Latin-2);
// every other byte, the backslash included, is written as \xHH. The two code
// pages disagree on most other bytes, so they are shown rather than guessed.
std::string DecodeMessage(std::string_view bytes);

// Every byte outside 0x20..0x7E, and the backslash, as \xHH.
std::string EscapeBytes(std::string_view bytes);

// True when EscapeBytes would change nothing.
bool IsPlainAscii(std::string_view bytes);

}  // namespace report
