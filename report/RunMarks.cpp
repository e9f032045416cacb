/*
 * Turns the record of a contestant's runs into a text holding one character per test, with test n
 * at position n - 1. ReadRunMarks fetches the bytes and RunMarksOf parses them, leaving the choice
 * of each mark to MarkOf. A failed read or a wrong first line gives an empty text, which RunMarkOf
 * answers with a blank for every test.
 */
#include "report/RunMarks.h"

#include <sstream>

#include "report/Host.h"

namespace report {

namespace {

// The value of " key=" in a record line, up to the next blank.
std::string Field(const std::string &line, const std::string &key) {
    const std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    // Without a further blank, find gives npos, and substr then takes the rest of the line.
    const std::size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

// A test's mark from its line's end and limit.
char MarkOf(const std::string &end, const std::string &limit) {
    // The limit goes first: a run with limit=time and end=signal:9 is marked 't', not 'c'.
    if (limit == "time") return TimeLimitMark;
    if (limit == "memory") return MemoryMark;
    if (end.compare(0, 7, "signal:") == 0 || end == "lost") return CrashedMark;
    return ' ';
}

}  // namespace

const char *RunMarkName(char mark) {
    switch (mark) {
    case CrashedMark: return "crashed";
    case MemoryMark: return "memory";
    case TimeLimitMark: return "time";
    default: return "";
    }
}

char RunMarkOf(const std::string &marks, int test) {
    return test >= 1 && static_cast<std::size_t>(test) <= marks.size() ? marks[static_cast<std::size_t>(test - 1)] : ' ';
}

std::string RunMarksOf(std::string_view record, int tests) {
    std::istringstream lines{std::string(record)};
    std::string line;
    if (!std::getline(lines, line) || line != "run-contest record 1" || tests <= 0) return "";
    std::string marks(static_cast<std::size_t>(tests), ' ');
    while (std::getline(lines, line)) {
        const std::size_t blank = line.find(' ');
        // At most two digits, directly before the first blank, so stoi below can neither throw nor
        // overflow.
        if (blank == std::string::npos || blank == 0 || blank > 2 ||
            line.find_first_not_of("0123456789") != blank)
            continue;
        const int test = std::stoi(line.substr(0, blank));
        if (test < 1 || test > tests) continue;
        // A later line for the same test replaces the earlier mark.
        marks[static_cast<std::size_t>(test - 1)] = MarkOf(Field(line, "end"), Field(line, "limit"));
    }
    return marks;
}

std::string ReadRunMarks(const std::string &directory, const std::string &recordName, int tests) {
    const host::FileRead read = host::ReadEntryNoFollow(directory, recordName, MaxRunRecordBytes);
    if (read.Fault != host::ReadFault::None) return "";
    return RunMarksOf(read.Bytes, tests);
}

std::string RunRecordName(const std::string &gradeName) {
    const std::size_t dot = gradeName.rfind('.');
    return (dot == std::string::npos ? gradeName : gradeName.substr(0, dot)) + ".run";
}

}  // namespace report
