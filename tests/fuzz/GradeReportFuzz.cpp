// Fuzz target: grade-report's reading of a grade file, over arbitrary bytes.
// Whatever the bytes:
//   - read whole, or fed in pieces of 1 and of 7 bytes, they give the same
//     outcome: the same grade file, or the same complaint;
//   - a file that is read is within the limits (tests 0..20, rows 0..5 when
//     there are tests) and writes back to exactly its own bytes, so no two
//     files read alike and nothing of one is lost;
//   - a file that is refused says why;
//   - the table, the CSV and the decoded text are valid UTF-8, whatever the
//     message bytes and the contestant's name (taken from the input).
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
        Promise(grade.Tests == 0 || (grade.Rows >= 0 && grade.Rows <= report::MaxRows), "rows within 0..5");
        Promise(report::GradeFileBytes(grade) == bytes, "a file read writes back to its own bytes");
        contestant.Grade = grade;
        for (const auto &row : grade.Scores)
            for (int score : row) contestant.Total += score;
    } else {
        Promise(!whole.Error.empty(), "a refused file says why");
        contestant.Error = whole.Error;
    }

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
