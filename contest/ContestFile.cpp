#include "contest/ContestFile.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace contest {

namespace {

// Larger than any contest file of twenty tasks; a bigger file is not one.
constexpr std::size_t MaxContestFileBytes = 1 << 20;
constexpr int MaxTests = 20;
constexpr int MaxRows = 5;

// The text layer's blank: any byte up to 0x20 (0x1A has ended the text).
bool IsBlank(unsigned char byte) { return byte <= 0x20; }

// The checker's upper-casing: a to z only.
std::string UpperAscii(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// One or more digits (hexadecimal ones too, when hex) from from to to.
bool IsDigits(const std::string &text, std::size_t from, std::size_t to, bool hex) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool digit = c >= '0' && c <= '9';
        if (hex) digit = digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit) return false;
    }
    return true;
}

// The text layer's integer syntax: a sign, then decimal digits or $ and
// hexadecimal digits; a decimal value must fit 32 bits signed, hexadecimal
// digits 32 bits, read as two's complement and then negated for a minus.
std::optional<int64_t> ParseInteger(const std::string &token) {
    std::size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
    bool hex = at < token.size() && token[at] == '$';
    if (hex) ++at;
    if (!IsDigits(token, at, token.size(), hex)) return std::nullopt;
    uint64_t value = 0;
    for (std::size_t i = at; i < token.size(); ++i) {
        char c = token[i];
        int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    int64_t result;
    if (hex) {
        result = static_cast<int32_t>(static_cast<uint32_t>(value));
        return negative ? -result : result;
    }
    result = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    if (result < INT32_MIN || result > INT32_MAX) return std::nullopt;
    return result;
}

// The text layer's real syntax: a sign, digits with an optional point and
// more digits (a digit or the point at least), an optional exponent of the
// integer syntax within -4998..4998.
std::optional<long double> ParseReal(const std::string &token) {
    std::size_t at = 0;
    std::string sign;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) sign = token.substr(at++, 1);
    const std::size_t whole = at;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
    const std::string wholeDigits = token.substr(whole, at - whole);
    std::string fraction;
    bool point = at < token.size() && token[at] == '.';
    if (point) {
        const std::size_t from = ++at;
        while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
        fraction = token.substr(from, at - from);
    }
    if (wholeDigits.empty() && !point) return std::nullopt;
    std::string exponent = "0";
    if (at < token.size()) {
        if (token[at] != 'E' && token[at] != 'e') return std::nullopt;
        std::optional<int64_t> value = ParseInteger(token.substr(at + 1));
        if (!value || *value < -4998 || *value > 4998) return std::nullopt;
        exponent = std::to_string(*value);
    }
    const std::string normal =
        sign + (wholeDigits.empty() ? std::string("0") : wholeDigits) + "." + fraction + "0e" + exponent;
    errno = 0;
    long double value = std::strtold(normal.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

// The contest file's text as the checker's text layer sees it: its bytes up
// to the first 0x1A, read token by token and line by line.
class Reader {
public:
    explicit Reader(const std::string &bytes) : text_(bytes.substr(0, bytes.find('\x1A'))) {}

    // A token of at most limit bytes after blanks and line ends; empty at the
    // end of the text.
    std::string Token(std::size_t limit) {
        while (at_ < text_.size() && IsBlank(static_cast<unsigned char>(text_[at_]))) ++at_;
        std::size_t from = at_;
        while (at_ < text_.size() && at_ - from < limit && !IsBlank(static_cast<unsigned char>(text_[at_]))) ++at_;
        tokenLine_ = LineAt(from);
        return text_.substr(from, at_ - from);
    }
    // Up to the next CR (not consumed), at most 255 bytes.
    std::string Line() {
        std::size_t from = at_;
        while (at_ < text_.size() && text_[at_] != '\r' && at_ - from < 255) ++at_;
        return text_.substr(from, at_ - from);
    }
    // Past the next CR, and an LF right after it.
    void SkipLine() {
        while (at_ < text_.size() && text_[at_++] != '\r') {
        }
        if (at_ < text_.size() && text_[at_] == '\n') ++at_;
    }
    // The line of the last token, from 1.
    int64_t TokenLine() const { return tokenLine_; }

private:
    int64_t LineAt(std::size_t position) const {
        int64_t line = 1;
        for (std::size_t i = 0; i < position; ++i)
            if (text_[i] == '\r') ++line;
        return line;
    }

    std::string text_;
    std::size_t at_ = 0;
    int64_t tokenLine_ = 0;
};

// An integer kept in a 16-bit field: the checker stops with 106 on a token
// that is not a number and with 201 on one outside -32768..32767.
bool ReadSmallInt(Reader &reader, const char *what, int &value, std::string &error) {
    std::string token = reader.Token(32);
    std::optional<int64_t> number = token.empty() ? std::optional<int64_t>(0) : ParseInteger(token);
    if (!number) {
        error = "line " + std::to_string(reader.TokenLine()) + ": the " + what + " is not a number";
        return false;
    }
    if (*number < -32768 || *number > 32767) {
        error = "line " + std::to_string(reader.TokenLine()) + ": the " + what + " is out of range";
        return false;
    }
    value = static_cast<int>(*number);
    return true;
}

// The time limit: a real that must fit the checker's 48-bit real.
bool ReadTimeLimit(Reader &reader, std::string &error) {
    std::string token = reader.Token(64);
    if (token.empty()) return true;
    std::optional<long double> value = ParseReal(token);
    if (!value) {
        error = "line " + std::to_string(reader.TokenLine()) + ": the time limit is not a number";
        return false;
    }
    if (std::fabs(*value) >= std::ldexp(1.0L, 127)) {
        error = "line " + std::to_string(reader.TokenLine()) + ": the time limit is too large";
        return false;
    }
    return true;
}

// One section after its name line: time limit, tests, rows, maximum scores.
bool ReadSectionBody(Reader &reader, TaskSection &section, std::string &error) {
    if (!ReadTimeLimit(reader, error)) return false;
    reader.SkipLine();
    if (!ReadSmallInt(reader, "number of tests", section.Tests, error)) return false;
    reader.SkipLine();
    if (!ReadSmallInt(reader, "number of rows", section.Rows, error)) return false;
    reader.SkipLine();
    section.MaxScores.assign(section.Rows > 0 ? static_cast<std::size_t>(std::min(section.Rows, MaxRows)) : 0, {});
    for (int row = 1; row <= section.Rows; ++row) {
        for (int test = 1; test <= section.Tests; ++test) {
            if (row > MaxRows || test > MaxTests) {
                error = "a section has more than " + std::to_string(MaxRows) + " rows or " +
                        std::to_string(MaxTests) + " tests";
                return false;
            }
            int score = 0;
            if (!ReadSmallInt(reader, "maximum score", score, error)) return false;
            section.MaxScores[static_cast<std::size_t>(row - 1)].push_back(score);
        }
        reader.SkipLine();
    }
    return true;
}

}  // namespace

std::optional<TaskSection> ReadTaskSection(const std::string &bytes, const std::string &checkerBase,
                                           std::string &error) {
    Reader reader(bytes);
    int count = 0;
    if (!ReadSmallInt(reader, "section count", count, error)) return std::nullopt;
    reader.SkipLine();
    std::string taskName = UpperAscii(checkerBase.substr(0, 255));
    std::optional<TaskSection> task;
    for (int i = 0; i < count; ++i) {
        TaskSection section;
        section.Name = reader.Line();
        reader.SkipLine();
        if (!ReadSectionBody(reader, section, error)) return std::nullopt;
        // The checker matches each name line against its current task name,
        // which a match replaces: the last match wins.
        if (UpperAscii(section.Name) == taskName) {
            taskName = section.Name;
            task = std::move(section);
        }
    }
    if (!task) {
        error = "no section for task " + UpperAscii(checkerBase);
        return std::nullopt;
    }
    if (task->Tests < 1 || task->Tests > MaxTests || task->Rows < 1 || task->Rows > MaxRows) {
        error = "task " + task->Name + " has " + std::to_string(task->Tests) + " tests and " +
                std::to_string(task->Rows) + " rows; a checker grades 1 to 20 tests of 1 to 5 rows";
        return std::nullopt;
    }
    return task;
}

std::optional<TaskSection> ReadContestFile(const std::string &path, const std::string &checkerBase,
                                           std::string &error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::string bytes;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) error = "not a regular file";
    while (ok) {
        char block[8192];
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            ok = false;
        } else if (got == 0) {
            break;
        } else if (bytes.size() + static_cast<std::size_t>(got) > MaxContestFileBytes) {
            error = "larger than any contest file";
            ok = false;
        } else {
            bytes.append(block, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    if (!ok) return std::nullopt;
    return ReadTaskSection(bytes, checkerBase, error);
}

}  // namespace contest
