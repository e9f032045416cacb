/*
 * Turns the raw bytes of a checker's message into a verdict and into showable text, using two
 * fixed tables. Classify finds the verdict by comparing the whole message with the known ones, and
 * Info leads from the verdict to its symbol, CSV name and legend words. Separately from that,
 * DecodeMessage and EscapeBytes make the bytes printable, the first with the known letters, the
 * second with plain ASCII alone. Both rest on IsPlainByte, so they agree on what needs no change.
 */
#include "report/Messages.h"

#include <array>
#include <cstdio>

#include "report/CheckerContract.h"

namespace report {

namespace {

// The order here is the order of the legend. Verdict::Other must stay last, because Info falls
// back to the last entry.
const VerdictInfo Verdicts[] = {
    {Verdict::Correct, '+', "correct", "correct"},
    {Verdict::WrongAnswer, 'W', "wrong_answer", "wrong answer"},
    {Verdict::FormatError, 'F', "format_error", "format error in the output"},
    {Verdict::TooManyNumbers, 'M', "too_many_numbers", "too many numbers"},
    {Verdict::MoreTokens, 'L', "more_output", "more output than expected"},
    {Verdict::FewerTokens, 'U', "less_output", "less output than expected"},
    {Verdict::Inexact, 'P', "inexact_number", "a number outside the tolerance"},
    {Verdict::MissingRow, 'R', "missing_row", "the row's line is missing"},
    {Verdict::TimeLimit, 'T', "time_limit", "time limit exceeded"},
    {Verdict::NoOutput, 'O', "no_output", "no output file"},
    {Verdict::NoProgram, 'X', "no_program", "no program file"},
    {Verdict::NoTimeFile, 'S', "test_error_time_file", "test error: time file not found"},
    {Verdict::NoTestInput, 'I', "test_error_input", "test error: test input not found"},
    {Verdict::NoExpectedOutput, 'E', "test_error_expected_output", "test error: expected output not found"},
    {Verdict::Empty, '-', "not_judged", "no message (not judged)"},
    {Verdict::Other, '?', "other", "another message (listed below the table)"},
};

struct KnownMessage {
    std::string_view Bytes;
    Verdict Kind;
};

// The checker's messages (CheckerContract.h), each with its verdict.
const KnownMessage Known[] = {
    {MessageCorrect, Verdict::Correct},
    {MessageWrong, Verdict::WrongAnswer},
    {MessageFormatError, Verdict::FormatError},
    {MessageTooManyNumbers, Verdict::TooManyNumbers},
    {MessageTooMany, Verdict::MoreTokens},
    {MessageTooFew, Verdict::FewerTokens},
    {MessageInexact, Verdict::Inexact},
    {MessageLineMissing, Verdict::MissingRow},
    {MessageTimeLimit, Verdict::TimeLimit},
    {MessageNoOutput, Verdict::NoOutput},
    {MessageNoProgram, Verdict::NoProgram},
    {MessageNoTimeFile, Verdict::NoTimeFile},
    {MessageNoTestInput, Verdict::NoTestInput},
    {MessageNoExpectedOutput, Verdict::NoExpectedOutput},
    {"", Verdict::Empty},
};

// The letters of the checker's messages, by byte; nullptr for every byte
// that is not decoded.
const char *Letter(unsigned char byte) {
    // Two bytes, 0xA0 and 0xE1, give the same letter, so decoded text cannot be turned back into
    // the message's bytes.
    switch (byte) {
        case 0x94: return "\u00F6";  // ö
        case 0xA0: return "\u00E1";  // á
        case 0xA1: return "\u00ED";  // í
        case 0xE1: return "\u00E1";  // á
        case 0xE9: return "\u00E9";  // é
        case 0xF5: return "\u0151";  // ő
        case 0xFA: return "\u00FA";  // ú
        default: return nullptr;
    }
}

// The backslash is left out so that one in the output can only begin an escape; a real backslash
// appears as \x5C.
bool IsPlainByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E && byte != '\\'; }

void AppendEscape(std::string &out, unsigned char byte) {
    // Backslash, x, two digits and the closing zero fill the 5 bytes exactly.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

}  // namespace

const VerdictInfo *AllVerdicts(std::size_t &count) {
    count = std::size(Verdicts);
    return Verdicts;
}

const VerdictInfo &Info(Verdict verdict) {
    for (const VerdictInfo &info : Verdicts)
        if (info.Kind == verdict) return info;
    // Reached only by a verdict without an entry in the table, which is then shown as Other; the
    // reference is valid in either case.
    return Verdicts[std::size(Verdicts) - 1];
}

// A known message with one more space or a different byte is already Other, since no part of it is
// matched alone.
Verdict Classify(std::string_view message) {
    for (const KnownMessage &known : Known)
        if (known.Bytes == message) return known.Kind;
    return Verdict::Other;
}

// The byte 0x94 becomes a letter here but \x94 in EscapeBytes, and 0x80 becomes \x80 in both.
std::string DecodeMessage(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlainByte(byte))
            out += c;
        else if (const char *letter = Letter(byte))
            out += letter;
        else
            AppendEscape(out, byte);
    }
    return out;
}

std::string EscapeBytes(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlainByte(byte))
            out += c;
        else
            AppendEscape(out, byte);
    }
    return out;
}

// An empty message counts as plain; WriteText relies on this test to leave out the note of raw
// bytes.
bool IsPlainAscii(std::string_view bytes) {
    for (char c : bytes)
        if (!IsPlainByte(static_cast<unsigned char>(c))) return false;
    return true;
}

// A missing program or output is not among these and stays on the contestant's side.
bool IsTestMaterialFault(Verdict verdict) {
    return verdict == Verdict::NoTimeFile || verdict == Verdict::NoTestInput || verdict == Verdict::NoExpectedOutput;
}

}  // namespace report
