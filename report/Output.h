// The three outputs: the results table (standard output), the CSV file and
// one grade file's text with its messages decoded.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "report/Contestants.h"
#include "report/GradeLayout.h"

namespace report {

// Ticks (18.2 per second, 91 ticks are 5 s) as seconds with two decimals,
// rounded half up: 81 ticks give "4.45". Only for ticks >= 0.
std::string Seconds(int64_t ticks);

// The grade file's lines, exactly as the checker writes them, without their
// CR LF: score line `row` (0-based) and the times line (MessagePrefix, in
// GradeLayout.h, begins a message line).
std::string ScoreLine(const GradeFile &grade, int row);
std::string TimesLine(const GradeFile &grade);
// The whole file's bytes, CR LF line ends included.
std::string GradeFileBytes(const GradeFile &grade);

// The table of the contestants, in the order given (ranks as Contestant
// holds them), with its legend. knownTests, the contest file's number of
// tests where one was read, is the least number of test columns, so that
// the header counts them also when no grade file was read. A test whose
// message is a fault of the test material is noted as the organiser's.
void WriteTable(std::ostream &out, const std::string &task, const std::vector<Contestant> &contestants,
                int knownTests = 0);

// The legend's lines, one per verdict: "  +  correct".
std::string VerdictKey();

// The spreadsheet conventions of a CSV file.
struct CsvStyle {
    char Separator = ',';       // between fields
    char DecimalPoint = '.';    // in the seconds
    bool ByteOrderMark = false; // a UTF-8 byte-order mark first
};
// Hungarian spreadsheets: semicolons, a decimal comma and the mark.
constexpr CsvStyle HungarianCsv{';', ',', true};

// One text field: in double quotes, each quote doubled, when it holds the
// separator, a quote, a CR or an LF, or when it begins as a formula would
// (=, +, -, @, TAB, CR); such a field also gets an apostrophe in front, so
// that no spreadsheet evaluates it. As it is otherwise.
std::string CsvField(const std::string &field, char separator = ',');

// The CSV file: a header line, then a line per contestant, test and score
// row, with that row's score, verdict and message and the test's time (one
// line for a contestant whose file has no test or could not be read); UTF-8,
// CR LF line ends.
void WriteCsv(std::ostream &out, const std::vector<Contestant> &contestants, const CsvStyle &style = CsvStyle{});

// A grade file line by line as the checker wrote it, messages decoded, with
// the message bytes escaped beside each message that is not plain ASCII.
void WriteText(std::ostream &out, const GradeFile &grade);

}  // namespace report
