#include "report/GradeLayout.h"

#include <charconv>
#include <limits>

namespace report {

namespace {

// A number as the checker writes it: an optional minus sign, then "0" or
// digits without a leading zero. Returns nothing for any other text or for a
// value outside [low, high].
std::optional<int64_t> CanonicalNumber(std::string_view text, int64_t low, int64_t high) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 11) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    if (digits != text && digits == "0") return std::nullopt;  // "-0"
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// A score: a 16-bit number, as the checker's scores are.
std::optional<int64_t> ScoreValue(std::string_view text) {
    return CanonicalNumber(text, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

// The lengths a score field starting at pos may have, with their values: a
// field that starts with a blank is exactly 3 characters, blanks then the
// number; one that starts with a digit or minus sign is a number of 3 or
// more characters written in full (a shorter one would have been padded).
struct FieldChoice {
    std::size_t Length;
    int Value;
};

std::vector<FieldChoice> FieldsAt(std::string_view line, std::size_t pos) {
    std::vector<FieldChoice> choices;
    if (line[pos] == ' ') {
        if (pos + 3 > line.size()) return choices;
        std::string_view field = line.substr(pos, 3);
        std::size_t blanks = field.find_first_not_of(' ');
        if (blanks == std::string_view::npos) return choices;
        if (auto value = ScoreValue(field.substr(blanks))) choices.push_back({3, static_cast<int>(*value)});
        return choices;
    }
    for (std::size_t length = 3; length <= 6 && pos + length <= line.size(); ++length)
        if (auto value = ScoreValue(line.substr(pos, length))) choices.push_back({length, static_cast<int>(*value)});
    return choices;
}

// Splits a score line into exactly `fields` scores. Touching wide numbers
// can make a line readable in more than one way; such a line is refused
// rather than guessed. ways[p][k] counts (up to 2) the readings of the rest
// of the line from p as k fields.
enum class Split { Unique, None, Ambiguous };

Split SplitScores(std::string_view line, int fields, std::vector<int> &scores) {
    const std::size_t length = line.size();
    std::vector<std::vector<int>> ways(length + 1, std::vector<int>(fields + 1, 0));
    ways[length][0] = 1;
    for (std::size_t p = length; p-- > 0;)
        for (const FieldChoice &choice : FieldsAt(line, p))
            for (int k = 1; k <= fields; ++k)
                ways[p][k] = std::min(2, ways[p][k] + ways[p + choice.Length][k - 1]);
    if (ways[0][fields] == 0) return Split::None;
    if (ways[0][fields] > 1) return Split::Ambiguous;
    scores.clear();
    std::size_t p = 0;
    for (int k = fields; k > 0; --k)
        for (const FieldChoice &choice : FieldsAt(line, p))
            if (ways[p + choice.Length][k - 1] == 1) {
                scores.push_back(choice.Value);
                p += choice.Length;
                break;
            }
    return Split::Unique;
}

// The times line: each time a 32-bit number followed by exactly one blank.
bool ReadTimes(std::string_view line, std::vector<int32_t> &times) {
    times.clear();
    std::size_t p = 0;
    while (p < line.size()) {
        std::size_t blank = line.find(' ', p);
        if (blank == std::string_view::npos) return false;
        auto value = CanonicalNumber(line.substr(p, blank - p), std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max());
        if (!value) return false;
        times.push_back(static_cast<int32_t>(*value));
        p = blank + 1;
    }
    return true;
}

// Score lines and the times line never hold a '.'; a message line always
// has it third ("tt.r ").
bool LooksLikeMessageLine(std::string_view line) { return line.size() >= 3 && line[2] == '.'; }

// "1 test", "3 tests".
std::string Count(int64_t n, const std::string &noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace

std::string MessagePrefix(int test, int row) {
    std::string prefix = test < 10 ? " " : "";
    prefix += std::to_string(test) + "." + std::to_string(row) + " ";
    return prefix;
}

void GradeParser::Fail(const std::string &what) {
    if (error_.empty()) error_ = what;
}

void GradeParser::FailAtLine(const std::string &what) { Fail("line " + std::to_string(lineNumber_ + 1) + ": " + what); }

bool GradeParser::Feed(std::string_view bytes) {
    for (char byte : bytes) {
        if (!error_.empty()) return false;
        if (stage_ == Stage::Done) {
            FailAtLine("a line after the times line");
            return false;
        }
        if (pendingCr_) {
            pendingCr_ = false;
            if (byte != '\n') {
                FailAtLine("a CR that is not followed by LF");
                return false;
            }
            TakeLine(line_);
            line_.clear();
            ++lineNumber_;
            continue;
        }
        if (byte == '\r') {
            pendingCr_ = true;
        } else if (byte == '\n') {
            FailAtLine("a line that ends in LF without CR");
        } else {
            line_.push_back(byte);
            if (line_.size() > MaxLineBytes)
                FailAtLine("longer than " + std::to_string(MaxLineBytes) + " bytes, more than any grade file line");
        }
    }
    return error_.empty();
}

void GradeParser::TakeLine(std::string_view line) {
    switch (stage_) {
        case Stage::Head: TakeHeadLine(line); break;
        case Stage::Messages: TakeMessageLine(line); break;
        case Stage::Done: FailAtLine("a line after the times line"); break;
    }
}

// Lines before the first message line: the score lines, or, in a file
// without message lines, the whole file. Only the first MaxRows + 1 are
// kept; more are accepted only while every line is empty (a task without
// tests writes R empty score lines and an empty times line).
void GradeParser::TakeHeadLine(std::string_view line) {
    if (LooksLikeMessageLine(line)) {
        if (headCount_ == 0) return FailAtLine("a message line before any score line");
        if (headCount_ > MaxRows)
            return FailAtLine(Count(headCount_, "score line") + " before it, more than the " +
                              std::to_string(MaxRows) + " rows a task has");
        grade_.Rows = static_cast<int>(headCount_);
        stage_ = Stage::Messages;
        return TakeMessageLine(line);
    }
    ++headCount_;
    if (!line.empty()) headAllEmpty_ = false;
    if (headCount_ <= MaxRows + 1)
        headLines_.emplace_back(line);
    else if (!headAllEmpty_)
        FailAtLine("more than " + std::to_string(MaxRows) + " score lines");
    else
        FailAtLine(Count(headCount_, "empty line") + ", more than a task without tests has (" +
                   std::to_string(MaxRows) + " empty score lines and the empty times line)");
}

void GradeParser::TakeMessageLine(std::string_view line) {
    if (!LooksLikeMessageLine(line)) return TakeTimesLine(line);
    if (nextTest_ > MaxTests) return FailAtLine("a message line of a test beyond " + std::to_string(MaxTests));
    const std::string prefix = MessagePrefix(nextTest_, nextRow_);
    if (line.substr(0, prefix.size()) != prefix)
        return FailAtLine("not the message line of test " + std::to_string(nextTest_) + ", row " +
                          std::to_string(nextRow_) + " (\"" + prefix + "...\")");
    std::string_view message = line.substr(prefix.size());
    if (message.size() > static_cast<std::size_t>(MessageLimit))
        return FailAtLine("a message of " + std::to_string(message.size()) + " bytes, more than " +
                          std::to_string(MessageLimit));
    if (nextTest_ == 1 && nextRow_ == 1) grade_.Messages.assign(grade_.Rows, {});
    grade_.Messages[nextRow_ - 1].emplace_back(message);
    if (++nextRow_ > grade_.Rows) {
        nextRow_ = 1;
        ++nextTest_;
    }
}

void GradeParser::TakeTimesLine(std::string_view line) {
    if (nextRow_ != 1)
        return FailAtLine("test " + std::to_string(nextTest_) + " has " + std::to_string(nextRow_ - 1) + " of its " +
                          Count(grade_.Rows, "message line"));
    grade_.Tests = nextTest_ - 1;
    if (!ReadTimes(line, grade_.Times)) return FailAtLine("not a times line (each time followed by one blank)");
    if (static_cast<int>(grade_.Times.size()) != grade_.Tests)
        return FailAtLine(Count(static_cast<int64_t>(grade_.Times.size()), "time") + " for " +
                          Count(grade_.Tests, "test"));
    if (ReadScoreLines()) stage_ = Stage::Done;
}

bool GradeParser::ReadScoreLines() {
    grade_.Scores.assign(grade_.Rows, {});
    for (int r = 0; r < grade_.Rows; ++r) {
        const std::string where = "line " + std::to_string(r + 1) + ": ";
        switch (SplitScores(headLines_[r], grade_.Tests, grade_.Scores[r])) {
            case Split::Unique: break;
            case Split::None:
                Fail(where + "not " + Count(grade_.Tests, "score") + " in fields of 3 characters");
                return false;
            case Split::Ambiguous:
                Fail(where + "scores that touch and read as " + std::to_string(grade_.Tests) +
                     " numbers in more than one way");
                return false;
        }
    }
    return true;
}

std::optional<GradeFile> GradeParser::Finish() {
    if (!error_.empty()) return std::nullopt;
    if (pendingCr_ || !line_.empty()) {
        FailAtLine("cut short, no CR LF at its end");
        return std::nullopt;
    }
    switch (stage_) {
        case Stage::Done: return grade_;
        case Stage::Messages:
            Fail("the times line is missing: the file ends after the message line of test " +
                 std::to_string(nextRow_ == 1 ? nextTest_ - 1 : nextTest_) + ", row " +
                 std::to_string(nextRow_ == 1 ? grade_.Rows : nextRow_ - 1));
            return std::nullopt;
        case Stage::Head: break;
    }
    if (headCount_ == 0) {
        Fail("the file is empty");
        return std::nullopt;
    }
    if (headAllEmpty_) {
        // A task without tests: R empty score lines and the empty times line.
        grade_ = GradeFile{};
        grade_.Rows = static_cast<int>(headCount_ - 1);
        grade_.Scores.assign(grade_.Rows, {});
        grade_.Messages.assign(grade_.Rows, {});
        return grade_;
    }
    if (headCount_ > 1) {
        Fail("no message lines: " + std::to_string(headCount_) + " lines without the message lines between the " +
             "scores and the times");
        return std::nullopt;
    }
    // A task without score rows: the times line alone.
    if (!ReadTimes(headLines_[0], grade_.Times)) {
        Fail("line 1: not a times line (each time followed by one blank), and no line follows it");
        return std::nullopt;
    }
    grade_.Tests = static_cast<int>(grade_.Times.size());
    if (grade_.Tests > MaxTests) {
        Fail("line 1: " + Count(grade_.Tests, "time") + ", more than " + std::to_string(MaxTests) + " tests");
        return std::nullopt;
    }
    return grade_;
}

std::optional<GradeFile> ParseGradeFile(std::string_view bytes, std::string *error) {
    GradeParser parser;
    parser.Feed(bytes);
    std::optional<GradeFile> grade = parser.Finish();
    if (error) *error = parser.Error();
    return grade;
}

}  // namespace report
