/*
 * Puts grade files into text in four forms: the table for the terminal, CSV, the readable text of
 * one file, and the bytes of a grade file itself. WriteTable goes over the contestants twice,
 * first to measure the columns and then to write them, and lists unknown messages after the table.
 * WriteCsv writes one line for each test and row and needs no measuring. ScoreLine and TimesLine
 * are shared by GradeFileBytes and WriteText, so those two keep the same layout and differ in the
 * line ends and in how messages are shown. Tests and rows are indexed from 0 inside a grade file
 * but shown from 1.
 */
#include "report/Output.h"

#include <algorithm>
#include <string_view>

#include "report/CheckerContract.h"
#include "report/Messages.h"
#include "report/RunMarks.h"

namespace report {

namespace {

// A test's cell in the table: one verdict character for each of the rows
// shown, so that a task of several score rows shows every row's verdict;
// blank for rows the file does not have, and "-" where it has none at all.
std::string TestCell(const GradeFile &grade, int test, int rowsShown) {
    if (grade.Rows == 0) return "-";
    std::string cell;
    // A file of one row in a table that shows two gives its symbol and a blank, so all cells of a
    // table are equally long.
    for (int r = 0; r < rowsShown; ++r)
        cell += r < grade.Rows ? Info(Classify(grade.Messages[r][test])).Symbol : ' ';
    return cell;
}

std::string TotalTime(const GradeFile &grade) {
    // Without any summed time the result is "-", not 0.00, which would read as a measured time.
    TimeSum sum = SumTimes(grade);
    return sum.Any ? Seconds(sum.Ticks) : "-";
}

// The note after the seconds for tests whose time is the 999 mark.
std::string MarkedNote(const GradeFile &grade) {
    const TimeSum sum = SumTimes(grade);
    if (sum.Marked.empty()) return "";
    std::string tests;
    // Marked tests 2 and 5 give "  (tests 2, 5: time 999, not counted)"; a single one is written
    // with "test".
    for (int test : sum.Marked) tests += (tests.empty() ? "" : ", ") + std::to_string(test);
    return std::string("  (test") + (sum.Marked.size() == 1 ? " " : "s ") + tests + ": time 999, not counted)";
}

// The note for tests whose message is a fault of the test material or the
// runner: the organiser's to mend, not the contestant's.
std::string MaterialNote(const GradeFile &grade) {
    const std::vector<int> faults = TestMaterialFaults(grade);
    if (faults.empty()) return "";
    std::string tests;
    for (int test : faults) tests += (tests.empty() ? "" : ", ") + std::to_string(test);
    return std::string("  (test") + (faults.size() == 1 ? " " : "s ") + tests + ": test material, the organiser's)";
}

// A formula begins with one of these, in every spreadsheet that reads CSV.
bool BeginsAsFormula(const std::string &field) {
    // The check for an empty field comes first because front() must not be called on an empty
    // string.
    return !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

}  // namespace

// Expects ticks of 0 or more; the callers that pass a single test's time rule out negative ones
// first. For 1 tick, (1000 + 91) / 182 is 5 hundredths, "0.05"; for 91 ticks, 91091 / 182 is 500,
// "5.00". Whole numbers throughout keep the rounding the same everywhere.
std::string Seconds(int64_t ticks) {
    // ticks * 5 / 91 seconds, in hundredths: ticks * 500 / 91, rounded half up
    // as (ticks * 1000 + 91) / 182.
    const int64_t hundredths = (ticks * 200 * TickPeriodSeconds + TicksPerPeriod) / (2 * TicksPerPeriod);
    std::string fraction = std::to_string(hundredths % 100);
    // Without the zero in front, 5 hundredths would read as ".5", ten times too much.
    if (fraction.size() < 2) fraction = "0" + fraction;
    return std::to_string(hundredths / 100) + "." + fraction;
}

// The scores stand in fields of width 3 with no separator between them; row counts from 0 and must
// be below the file's rows.
std::string ScoreLine(const GradeFile &grade, int row) {
    std::string line;
    for (int score : grade.Scores[row]) line += RightAligned(std::to_string(score), 3);
    return line;
}

// Each time is followed by a space, the last one too, so the line ends in a blank.
std::string TimesLine(const GradeFile &grade) {
    std::string line;
    for (int32_t time : grade.Times) line += std::to_string(time) + " ";
    return line;
}

// Builds the grade file's own layout: the score lines, the messages test by test with the rows
// inside each test, and the times last, each line ended by CR LF. Messages go in as their raw
// bytes, since decoding would change the file.
std::string GradeFileBytes(const GradeFile &grade) {
    std::string bytes;
    for (int r = 0; r < grade.Rows; ++r) bytes += ScoreLine(grade, r) + "\r\n";
    for (int t = 0; t < grade.Tests; ++t)
        for (int r = 0; r < grade.Rows; ++r) bytes += MessagePrefix(t + 1, r + 1) + grade.Messages[r][t] + "\r\n";
    return bytes + TimesLine(grade) + "\r\n";
}

void WriteTable(std::ostream &out, const std::string &task, const std::vector<Contestant> &contestants,
                int knownTests) {
    // Starting from the known number keeps the columns of tests that no file read has; a file with
    // more tests widens the table.
    int tests = knownTests;
    int rows = 1;  // verdict characters per test: the most rows of any file read
    std::size_t nameWidth = DisplayWidth("contestant");
    std::size_t totalWidth = DisplayWidth("total");
    std::size_t rankWidth = DisplayWidth("rank");
    std::size_t unread = 0;
    // Holds one name for each contestant in the same order, so the index of a contestant serves
    // for both vectors.
    std::vector<std::string> names;
    for (const Contestant &c : contestants) {
        names.push_back(DisplayName(c.Name));
        nameWidth = std::max(nameWidth, DisplayWidth(names.back()));
        // An unread file has no rank, total or tests to show, so only its name counts for the
        // widths.
        if (!c.Grade) {
            ++unread;
            continue;
        }
        tests = std::max(tests, c.Grade->Tests);
        rows = std::max(rows, c.Grade->Rows);
        totalWidth = std::max(totalWidth, std::to_string(c.Total).size());
        rankWidth = std::max(rankWidth, std::to_string(c.Rank).size());
    }
    // Seven characters hold times up to 9999.99.
    const std::size_t secondsWidth = 7;
    // A mark column beside each verdict only when some run was marked.
    bool marked = false;
    // RunMarks has a blank for a run without a mark, so a string of blanks alone, or an empty one,
    // does not open the mark column.
    for (const Contestant &c : contestants) marked = marked || c.RunMarks.find_first_not_of(' ') != std::string::npos;

    out << "Task " << DisplayName(task) << ": " << contestants.size()
        << (contestants.size() == 1 ? " contestant, " : " contestants, ") << tests
        << (tests == 1 ? " test" : " tests");
    if (unread > 0) out << ", " << unread << (unread == 1 ? " grade file" : " grade files") << " not read";
    out << "\n\n";

    out << RightAligned("rank", rankWidth) << ' ' << LeftAligned("contestant", nameWidth);
    // Each test's column is as wide as its number or its cell, whichever is wider.
    auto columnWidth = [rows, marked](int test) {
        // Two rows with marks need 2 + 1 = 3 characters; test 100 needs 3 for its number even with
        // one row and no marks.
        return std::max(std::to_string(test).size(), std::size_t(rows) + (marked ? 1 : 0));
    };
    for (int t = 1; t <= tests; ++t) out << ' ' << RightAligned(std::to_string(t), columnWidth(t));
    out << "  " << RightAligned("total", totalWidth) << "  " << RightAligned("seconds", secondsWidth) << '\n';

    // Contestant indexes both names and contestants; Test counts from 1 and Row from 0, which is
    // why the list at the end takes 1 from the one and adds 1 to the other.
    struct OtherMessage {
        std::size_t Contestant;
        int Test;
        int Row;
    };
    // Collected while the table is written and printed after it, so that long messages do not
    // break the columns.
    std::vector<OtherMessage> others;
    for (std::size_t i = 0; i < contestants.size(); ++i) {
        const Contestant &c = contestants[i];
        out << RightAligned(c.Grade ? std::to_string(c.Rank) : "", rankWidth) << ' ' << LeftAligned(names[i], nameWidth);
        if (!c.Grade) {
            out << "  not read: " << DisplayName(c.Error) << '\n';
            continue;
        }
        for (int t = 1; t <= tests; ++t) {
            // Tests beyond the end of this file stay blank, so total and seconds keep their place.
            std::string cell = " ";
            if (t <= c.Grade->Tests) {
                cell = TestCell(*c.Grade, t - 1, rows);
                // Appended also where this run has no mark, as soon as any contestant has one, so
                // that the verdicts stay aligned.
                if (marked) cell += RunMarkOf(c.RunMarks, t);
                for (int r = 0; r < c.Grade->Rows; ++r)
                    if (Classify(c.Grade->Messages[r][t - 1]) == Verdict::Other) others.push_back({i, t, r});
            }
            out << ' ' << RightAligned(cell, columnWidth(t));
        }
        out << "  " << RightAligned(std::to_string(c.Total), totalWidth) << "  "
            << RightAligned(TotalTime(*c.Grade), secondsWidth) << MarkedNote(*c.Grade) << MaterialNote(*c.Grade);
        // A file without tests is what a checker whose name matched no
        // section of the contest file writes: worth a word, not a blank row.
        if (c.Grade->Tests == 0) out << "  (no tests in the grade file)";
        out << '\n';
    }

    out << "\nVerdicts:\n" << VerdictKey();
    if (marked)
        out << "\nBeside a verdict, from run-contest's record of the runs (it changes no score):\n"
            << "  " << CrashedMark << "  the run crashed\n"
            << "  " << MemoryMark << "  the run ran into the memory limit\n"
            << "  " << TimeLimitMark << "  the run was ended at the time limit\n";

    // These messages are shown as escaped bytes rather than decoded, because the letters known to
    // DecodeMessage are those of the checker's own messages.
    if (!others.empty()) {
        out << "\nOther messages:\n";
        for (const OtherMessage &other : others)
            out << "  " << names[other.Contestant] << ", test " << other.Test
                << (rows > 1 ? ", row " + std::to_string(other.Row + 1) : "") << ": \""
                << EscapeBytes(contestants[other.Contestant].Grade->Messages[other.Row][other.Test - 1]) << "\"\n";
    }
}

std::string VerdictKey() {
    std::string key;
    std::size_t count = 0;
    const VerdictInfo *verdicts = AllVerdicts(count);
    for (std::size_t v = 0; v < count; ++v)
        key += std::string("  ") + verdicts[v].Symbol + "  " + std::string(verdicts[v].Meaning) + "\n";
    return key;
}

// Returns a harmlessly plain field unchanged and quotes the others; what needs quoting depends on
// the separator, so a,b stays as it is when the separator is a semicolon.
std::string CsvField(const std::string &field, char separator) {
    const bool formula = BeginsAsFormula(field);
    if (!formula && field.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) return field;
    // A field that begins as a formula gets an apostrophe inside the quotes, so its first
    // character is no longer the sign: =1+1 becomes "'=1+1".
    std::string quoted = formula ? "\"'" : "\"";
    for (char c : field) {
        // A quote within the field is doubled, as CSV asks: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void WriteCsv(std::ostream &out, const std::vector<Contestant> &contestants, const CsvStyle &style) {
    const char sep = style.Separator;
    const auto field = [&](const std::string &text) { return CsvField(text, sep); };
    // The result does not pass through CsvField, so the style's decimal point must differ from its
    // separator, or 0,55 would fall into two fields.
    const auto seconds = [&](int64_t ticks) {
        std::string text = Seconds(ticks);
        std::replace(text.begin(), text.end(), '.', style.DecimalPoint);
        return text;
    };
    // The mark must come before all other bytes, so the stream has to be at its start when a style
    // asks for it.
    if (style.ByteOrderMark) out << "\xEF\xBB\xBF";
    out << "contestant" << sep << "test" << sep << "row" << sep << "score" << sep << "verdict" << sep << "message" << sep
        << "ticks" << sep << "seconds" << sep << "run\r\n";
    for (const Contestant &c : contestants) {
        const std::string name = field(DisplayName(c.Name));
        if (!c.Grade) {
            // Each line has the heading's nine fields and so eight separators; here test, row,
            // score and the last three stay empty, and the reason stands in the message field.
            out << name << sep << sep << sep << sep << "not_read" << sep << field(DisplayName(c.Error)) << sep << sep
                << sep << "\r\n";
            continue;
        }
        const GradeFile &grade = *c.Grade;
        // The loop over tests would write nothing for such a file, and the contestant would be
        // missing from the CSV without this line.
        if (grade.Tests == 0) {
            out << name << sep << sep << sep << 0 << sep << "no_tests" << sep << sep << sep << sep << "\r\n";
            continue;
        }
        for (int t = 0; t < grade.Tests; ++t) {
            // Time belongs to the test, not to the row, so it repeats on each line of a task with
            // several rows; adding up the column would count it more than once. Ticks stay raw,
            // while seconds are empty for a negative time or MarkedTime.
            const int32_t ticks = grade.Times[t];
            // The time and the run's mark end each of the test's lines.
            const std::string time = std::to_string(ticks) + sep + (ticks >= 0 && ticks != MarkedTime ? seconds(ticks) : "") +
                                     sep + RunMarkName(RunMarkOf(c.RunMarks, t + 1));
            // A file without score rows has nothing but the test's time.
            if (grade.Rows == 0)
                out << name << sep << t + 1 << sep << sep << 0 << sep << Info(Verdict::Empty).CsvName << sep << sep
                    << time << "\r\n";
            for (int r = 0; r < grade.Rows; ++r) {
                const std::string &message = grade.Messages[r][t];
                out << name << sep << t + 1 << sep << r + 1 << sep << grade.Scores[r][t] << sep
                    << Info(Classify(message)).CsvName << sep << field(DecodeMessage(message)) << sep << time << "\r\n";
            }
        }
    }
}

// Follows the layout of GradeFileBytes but for reading: lines end in a plain line feed and
// messages are decoded.
void WriteText(std::ostream &out, const GradeFile &grade) {
    for (int r = 0; r < grade.Rows; ++r) out << ScoreLine(grade, r) << '\n';
    for (int t = 0; t < grade.Tests; ++t)
        for (int r = 0; r < grade.Rows; ++r) {
            const std::string &message = grade.Messages[r][t];
            out << MessagePrefix(t + 1, r + 1) << DecodeMessage(message);
            // Decoding can hide which byte was there, so a message with anything but plain bytes
            // also shows them: one with 0xE1 has its letter in the text and \xE1 in the note.
            if (!IsPlainAscii(message)) out << "   (bytes: " << EscapeBytes(message) << ")";
            out << '\n';
        }
    out << TimesLine(grade) << '\n';
}

}  // namespace report
