/*
 * Finds one task's section in a contest file by reading the bytes in the order the checker does,
 * and refuses the file with a reason where the checker would stop. ContestText is a cursor that
 * hands out tokens and lines; ContestReader drives it through the section count and then each
 * section, turning tokens into numbers with IntegerValue and RealValue. The first fault ends the
 * reading, and its words travel back to the caller through error.
 */
#include "report/ContestFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "report/CheckerContract.h"
#include "report/Host.h"

namespace report {

namespace {

// The checker's text rules over the file's bytes: a CR ends a line (with an
// LF after it), 0x1A ends the text, and every byte up to 0x20 is a blank.
class ContestText {
public:
    // When there is no 0x1A, find gives npos and substr keeps the whole text. Only a view is held,
    // so the bytes must outlive this object.
    explicit ContestText(std::string_view bytes) : text_(bytes.substr(0, bytes.find('\x1A'))) {}

    // The next token of at most `limit` bytes, after blanks and line ends;
    // empty at the end of the text.
    std::string_view Token(std::size_t limit) {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        // Set after the blanks are skipped, so that Where() names the line of the token itself and
        // not the line where the search for it began.
        tokenStart_ = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_]) && pos_ - tokenStart_ < limit) ++pos_;
        // A token longer than the limit comes out in pieces: the next call goes on from the byte
        // after the cut.
        return text_.substr(tokenStart_, pos_ - tokenStart_);
    }
    // Reads from the current position without skipping blanks, so a name keeps its leading spaces.
    // It stops before the CR or after limit bytes and leaves the rest unread; SkipLine must follow
    // to reach the next line.
    std::string_view Line(std::size_t limit) {
        tokenStart_ = pos_;
        std::size_t end = text_.find('\r', pos_);
        if (end == std::string_view::npos) end = text_.size();
        end = std::min(end, pos_ + limit);
        std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = end;
        return line;
    }
    // Drops whatever is left of the current line. Only a CR ends it, so an LF alone is passed over
    // like any other byte.
    void SkipLine() {
        std::size_t cr = text_.find('\r', pos_);
        if (cr == std::string_view::npos) {
            pos_ = text_.size();
            return;
        }
        pos_ = cr + 1;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    // "line 4: ", the line of the last token or line read.
    std::string Where() const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < tokenStart_; ++i)
            if (text_[i] == '\r') ++line;
        return "line " + std::to_string(line) + ": ";
    }

private:
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as blanks.
    static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t tokenStart_ = 0;
};

// A hexadecimal digit's value, or -1.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The checker's integer syntax: a sign, then decimal digits within 32 bits,
// or $ and hexadecimal digits whose 32 bits read as two's complement.
std::optional<int64_t> IntegerValue(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    if (token.empty()) return std::nullopt;
    int64_t value = 0;
    if (token[0] == '$') {
        token.remove_prefix(1);
        if (token.empty()) return std::nullopt;
        uint64_t bits = 0;
        for (char c : token) {
            const int digit = HexDigit(c);
            if (digit < 0) return std::nullopt;
            bits = bits << 4 | static_cast<uint64_t>(digit);
            // Tested after each digit, so bits cannot overflow however long the token is. Leading
            // zeros do no harm: $000000001 is 1.
            if (bits > 0xFFFFFFFFu) return std::nullopt;
        }
        // $FFFFFFFF becomes -1 here, and a minus sign before it turns that into 1. The negation is
        // done in 64 bits, so -$80000000 gives 2147483648 without overflow.
        value = static_cast<int32_t>(static_cast<uint32_t>(bits));
        return negative ? -value : value;
    }
    for (char c : token) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The bound is one above the largest positive value so that -2147483648 can pass; the test
        // after the sign is applied refuses 2147483648 without a minus. Stopping here also keeps a
        // long run of digits from overflowing.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return value;
}

// The checker's real syntax; the value is only needed to see whether the
// checker's 48-bit real can hold it.
std::optional<long double> RealValue(std::string_view token) {
    std::string mantissa;
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) mantissa += token[i++];
    bool digitOrPoint = false, point = false;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c >= '0' && c <= '9') {
            mantissa += c;
            digitOrPoint = true;
        } else if (c == '.' && !point) {
            mantissa += c;
            point = digitOrPoint = true;
        } else {
            break;
        }
    }
    if (!digitOrPoint) return std::nullopt;
    int64_t exponent = 0;
    if (i < token.size()) {
        if (token[i] != 'E' && token[i] != 'e') return std::nullopt;
        // The exponent has the full integer syntax: 1E$A is 1 times 10 to the 10th, while 1E with
        // nothing after it is refused.
        std::optional<int64_t> value = IntegerValue(token.substr(i + 1));
        if (!value || *value < -4998 || *value > 4998) return std::nullopt;
        exponent = *value;
    }
    // A point without digits counts as zero whatever the exponent, so it returns before the power
    // is worked out.
    if (mantissa == "." || mantissa == "+." || mantissa == "-.") return 0.0L;
    const long double value = std::strtold(mantissa.c_str(), nullptr) * std::pow(10.0L, static_cast<long double>(exponent));
    if (std::isinf(value)) return std::nullopt;
    return value;
}

// The checker's upper-casing: a to z only.
std::string UpperCased(std::string_view text) {
    std::string upper(text);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Reads the file as the checker's start-up does; every fault on which the
// checker stops ends the reading with the words of error_.
class ContestReader {
public:
    ContestReader(std::string_view bytes, const std::string &task) : text_(bytes), taskName_(UpperCased(task)) {}

    std::optional<ContestTask> Read() {
        const std::optional<int> sections = Int16ThenSkipLine("the section count");
        if (!sections) return std::nullopt;
        // A count of zero or less reads no section and ends in the message that none has the name.
        for (int s = 1; s <= *sections; ++s)
            if (!ReadSection()) return std::nullopt;
        if (!found_) return Fail("no section is named " + taskName_ + " (its checker writes an empty grade file)");
        return task_;
    }
    const std::string &Error() const { return error_; }

private:
    std::nullopt_t Fail(const std::string &what) {
        error_ = what;
        return std::nullopt;
    }

    bool Refuse(const std::string &what) {
        error_ = what;
        return false;
    }

    std::optional<int> Int16(const std::string &what) {
        const std::string_view token = text_.Token(32);
        // Lets ReadMaxScores tell a written 0 from the 0 supplied once the text has ended.
        atEnd_ = token.empty();
        if (token.empty()) return 0;
        const std::optional<int64_t> value = IntegerValue(token);
        if (!value) return Fail(text_.Where() + what + " is not a number, and the checker stops on it (error 106)");
        if (*value < -32768 || *value > 32767)
            return Fail(text_.Where() + what + " " + std::to_string(*value) +
                        " does not fit 16 bits, and the checker stops on it (error 201)");
        return static_cast<int>(*value);
    }
    std::optional<int> Int16ThenSkipLine(const std::string &what) {
        std::optional<int> value = Int16(what);
        // The test is on the optional, not the number, so a count of 0 skips its line too.
        // Anything after the number on that line is ignored.
        if (value) text_.SkipLine();
        return value;
    }

    bool ReadSection() {
        const std::string nameLine(text_.Line(static_cast<std::size_t>(NameLineBytes)));
        text_.SkipLine();
        const bool ours = UpperCased(nameLine) == taskName_;
        // Later names are compared with this one as written. After a match on alma, a later ALMA
        // no longer matches, because upper-casing never gives small letters; after a match on ALMA
        // it does, and the later section replaces task_.
        if (ours) taskName_ = nameLine;
        const std::string_view limit = text_.Token(64);
        long double timeLimit = 0;
        // Token passes over line ends, so it is empty only when the text has ended; the limit then
        // stays 0.
        if (!limit.empty()) {
            const std::optional<long double> value = RealValue(limit);
            if (!value) return Refuse(text_.Where() + "the time limit is not a number, and the checker stops on it (error 106)");
            if (std::fabs(*value) >= 0x1p127L)
                return Refuse(text_.Where() + "a time limit of 2^127 or more, on which the checker stops (error 205)");
            timeLimit = *value;
        }
        text_.SkipLine();
        const std::optional<int> tests = Int16ThenSkipLine("the number of tests");
        if (!tests) return false;
        const std::optional<int> rows = Int16ThenSkipLine("the number of rows");
        if (!rows) return false;
        ContestTask section;
        section.Name = nameLine;
        section.TimeLimit = timeLimit;
        // Storing negative counts as 0 agrees with MaxScores, since the loops that fill it do not
        // run for them.
        section.Tests = std::max(0, *tests);
        section.Rows = std::max(0, *rows);
        // The scores of other tasks' sections are read too: the next section starts after them,
        // and a bad number among them refuses the file.
        if (!ReadMaxScores(section, *rows, *tests)) return false;
        if (ours) {
            // Too many tests get this far only in a section without rows; otherwise ReadMaxScores
            // has refused the first score past the table.
            if (section.Tests > MaxTests)
                return Refuse("the section " + nameLine + " has " + std::to_string(section.Tests) +
                            " tests, more than " + std::to_string(MaxTests) + ": its checker stops at test " +
                            std::to_string(MaxTests + 1) + " (error 201)");
            // In the same way, too many rows get this far only when the section has no tests.
            if (section.Rows > MaxRows)
                return Refuse("the section " + nameLine + " has " + std::to_string(section.Rows) +
                            " rows, more than the " + std::to_string(MaxRows) + " a grade file can have");
            task_ = section;
            found_ = true;
        }
        return true;
    }

    // The maximum scores, row by row, each row's numbers possibly running
    // over several lines; an entry outside the tables stops the checker.
    bool ReadMaxScores(ContestTask &section, int rows, int tests) {
        for (int r = 1; r <= rows; ++r) {
            std::vector<int> row;
            int given = 0;
            for (int t = 1; t <= tests; ++t) {
                const std::optional<int> score = Int16("a maximum score");
                if (!score) return false;
                if (!atEnd_) ++given;
                // The number is read first, so a malformed one is reported ahead of its position.
                // A 0 supplied after the end of the text is checked here too.
                if (r > MaxRows || t > MaxTests)
                    return Refuse(text_.Where() + "a maximum score for row " + std::to_string(r) + " of test " +
                                std::to_string(t) + ", beyond the checker's tables (error 201)");
                row.push_back(*score);
            }
            // Runs once per row even when there are no tests; numbers after the row's last one on
            // the same line are dropped.
            text_.SkipLine();
            section.MaxScores.push_back(std::move(row));
            section.Given.push_back(given);
        }
        return true;
    }

    ContestText text_;
    std::string taskName_;
    std::string error_;
    ContestTask task_;
    bool found_ = false;
    bool atEnd_ = false;  // the last number asked for was not there: the text had ended
};

}  // namespace

// Writes error only on failure. The result holds its own copies, so the bytes need not outlive the
// call.
std::optional<ContestTask> ParseContestTask(std::string_view bytes, const std::string &task, std::string &error) {
    ContestReader reader(bytes, task);
    std::optional<ContestTask> found = reader.Read();
    if (!found) error = reader.Error();
    return found;
}

// Faults of the disk are put into words here and faults of the content by ParseContestTask, so the
// caller gets one text for either.
std::optional<ContestTask> ReadContestTask(const std::string &path, const std::string &task, std::string &error) {
    const host::FileRead read = host::ReadUserFile(path, MaxContestFileBytes);
    switch (read.Fault) {
        case host::ReadFault::None: break;
        case host::ReadFault::Missing: error = "no such file"; return std::nullopt;
        case host::ReadFault::PermissionDenied: error = "permission denied"; return std::nullopt;
        case host::ReadFault::NotRegular: error = "not a regular file (" + read.Kind + ")"; return std::nullopt;
        case host::ReadFault::TooLarge:
            error = "larger than " + std::to_string(MaxContestFileBytes) + " bytes";
            return std::nullopt;
        case host::ReadFault::Link:
        case host::ReadFault::Failed: error = "cannot be read: " + read.Detail; return std::nullopt;
    }
    return ParseContestTask(read.Bytes, task, error);
}

}  // namespace report
