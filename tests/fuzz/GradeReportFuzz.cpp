// Fuzz target: grade-report's reading and checking of a grade file, and of
// a contest file, over arbitrary bytes. Whatever the bytes:
//   - read whole, or fed in pieces of 1 and of 7 bytes, they give the same
//     outcome: the same grade file, or the same complaint;
//   - a file that is read is within the limits (tests 0..20, rows 0..5)
//     and writes back to exactly its own bytes, so no two files read alike
//     and nothing of one is lost;
//   - a file that is refused says why;
//   - a file believed (checked against a contest section of its own counts,
//     with maxima taken from the input, and without one) holds only what a
//     checker can write: the contest file's counts, every score from 0 to
//     the larger of 1 and its maximum, nothing beside "no program file";
//     one not believed says why, naming the file;
//   - the bytes read as a contest file give a section of 0..20 tests and
//     0..5 rows with a maximum for each, or a complaint;
//   - a name is shown without a control character (C0, DEL, C1), a
//     bidirectional control or a line separator, and as a CSV field never
//     begins a formula;
//   - the table, the CSV and the decoded text are valid UTF-8, whatever the
//     message bytes and the contestant's name (taken from the input).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "report/Report.h"

namespace {

[[noreturn]] void Broken(const char *promise) {
    std::fprintf(stderr, "promise broken: %s\n", promise);
    std::abort();
}

void Promise(bool kept, const char *promise) {
    if (!kept) Broken(promise);
}

struct Outcome {
    std::optional<report::GradeFile> Grade;
    std::string Error;
};

Outcome ReadInPieces(std::string_view bytes, std::size_t piece) {
    report::GradeParser parser;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        if (!parser.Feed(bytes.substr(at, piece))) break;
    Outcome outcome;
    outcome.Grade = parser.Finish();
    outcome.Error = parser.Error();
    return outcome;
}

bool SameOutcome(const Outcome &a, const Outcome &b) {
    if (a.Grade.has_value() != b.Grade.has_value() || a.Error != b.Error) return false;
    return !a.Grade || report::GradeFileBytes(*a.Grade) == report::GradeFileBytes(*b.Grade);
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        const uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// The code points of a UTF-8 text (valid by IsUtf8).
std::vector<uint32_t> CodePoints(std::string_view text) {
    std::vector<uint32_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

bool IsSteering(uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// A contest section with the grade file's own counts, its maxima from the
// input's bytes (some below 1, some above the scores).
report::ContestTask SectionFor(const report::GradeFile &grade, std::string_view bytes) {
    report::ContestTask task;
    task.Name = "ABC";
    task.Tests = grade.Tests;
    task.Rows = grade.Rows;
    task.MaxScores.assign(grade.Rows, std::vector<int>(grade.Tests, 0));
    for (int r = 0; r < grade.Rows; ++r)
        for (int t = 0; t < grade.Tests; ++t)
            task.MaxScores[r][t] = static_cast<signed char>(bytes[(r * 20 + t) % bytes.size()]) % 4;
    return task;
}

// What a checker can write, stated apart from the code that checks it.
bool CheckerCouldWrite(const report::GradeFile &grade, const report::ContestTask *task) {
    if (task && (grade.Tests != task->Tests || grade.Rows != task->Rows)) return false;
    for (int r = 0; r < grade.Rows; ++r)
        for (int t = 0; t < grade.Tests; ++t) {
            const int score = grade.Scores[r][t];
            const int maximum = task ? task->MaxScores[r][t] : 0;  // a negative maximum is earned as it stands
            if (score < std::min(0, maximum) || (task && score > std::max(1, maximum))) return false;
        }
    if (grade.Rows > 0 && grade.Tests > 0 && grade.Messages[0][0] == "HIBA: nincs EXE \xE1llom\xE1ny!") {
        for (int t = 0; t < grade.Tests; ++t) {
            if (grade.Times[t] != -1) return false;
            for (int r = 0; r < grade.Rows; ++r)
                if (grade.Scores[r][t] != 0 || ((r || t) && !grade.Messages[r][t].empty())) return false;
        }
    }
    return true;
}

void CheckBelief(std::string_view bytes, const report::GradeFile &grade) {
    const report::ContestTask section = SectionFor(grade, bytes);
    for (const report::ContestTask *task : {static_cast<const report::ContestTask *>(nullptr), &section}) {
        report::TaskInfo info = report::MakeTaskInfo("ABC", std::nullopt);
        if (task) info.Contest = *task;
        std::string error;
        const bool believed = report::CheckGradeBytes(bytes, info, error).has_value();
        Promise(believed == CheckerCouldWrite(grade, task), "believed exactly what a checker can write");
        Promise(believed == error.empty(), "a file not believed says why");
        Promise(believed || error.rfind("ABC.grd ", 0) == 0, "the reason names the file");
    }
}

void CheckContestFile(std::string_view bytes) {
    std::string error;
    const std::optional<report::ContestTask> task = report::ParseContestTask(bytes, "abc", error);
    if (!task) {
        Promise(!error.empty(), "a refused contest file says why");
        return;
    }
    Promise(task->Tests >= 0 && task->Tests <= report::MaxTests, "a section's tests within 0..20");
    Promise(task->Rows >= 0 && task->Rows <= report::MaxRows, "a section's rows within 0..5");
    Promise(static_cast<int>(task->MaxScores.size()) == task->Rows, "a maximum row for each row");
    for (const auto &row : task->MaxScores)
        Promise(static_cast<int>(row.size()) == task->Tests || task->Tests == 0, "a maximum for each test");
    std::string upper = task->Name;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    Promise(upper == "ABC", "the section found is the task's");
}

void CheckName(std::string_view bytes) {
    const std::string shown = report::DisplayName(bytes);
    Promise(IsUtf8(shown), "a name is shown as UTF-8");
    for (uint32_t code : CodePoints(shown)) Promise(!IsSteering(code), "a name steers no terminal");
    const std::string field = report::CsvField(shown);
    const std::size_t first = field.rfind("\"'", 0) == 0 ? 2 : field.rfind('"', 0) == 0 ? 1 : 0;
    Promise(first > 1 || field.empty() || std::string_view("=+-@\t\r").find(field[first]) == std::string_view::npos,
            "no CSV field begins a formula");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Outcome whole = ReadInPieces(bytes, bytes.size() + 1);
    Promise(SameOutcome(whole, ReadInPieces(bytes, 1)), "read byte by byte as read whole");
    Promise(SameOutcome(whole, ReadInPieces(bytes, 7)), "read 7 bytes at a time as read whole");

    report::Contestant contestant;
    contestant.Name = std::string(bytes.substr(0, 12));
    if (whole.Grade) {
        const report::GradeFile &grade = *whole.Grade;
        Promise(whole.Error.empty(), "a file read has no complaint");
        Promise(grade.Tests >= 0 && grade.Tests <= report::MaxTests, "tests within 0..20");
        Promise(grade.Rows >= 0 && grade.Rows <= report::MaxRows, "rows within 0..5");
        Promise(report::GradeFileBytes(grade) == bytes, "a file read writes back to its own bytes");
        CheckBelief(bytes, grade);
        contestant.Grade = grade;
        for (const auto &row : grade.Scores)
            for (int score : row) contestant.Total += score;
    } else {
        Promise(!whole.Error.empty(), "a refused file says why");
        contestant.Error = whole.Error;
    }

    CheckContestFile(bytes);
    CheckName(bytes.substr(0, 40));

    std::vector<report::Contestant> contestants = {contestant};
    std::ostringstream table, csv, text;
    report::WriteTable(table, "ABC", contestants);
    report::WriteCsv(csv, contestants);
    Promise(IsUtf8(table.str()), "the table is UTF-8");
    Promise(IsUtf8(csv.str()), "the CSV is UTF-8");
    if (whole.Grade) {
        report::WriteText(text, *whole.Grade);
        Promise(IsUtf8(text.str()), "the decoded text is UTF-8");
    }
    return 0;
}
