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

// The table of the contestants, in the order given, with its legend.
void WriteTable(std::ostream &out, const std::string &task, const std::vector<Contestant> &contestants);

// One field as RFC 4180 quotes it: in double quotes, each quote doubled, when
// it holds a comma, a quote, a CR or an LF; as it is otherwise.
std::string CsvField(const std::string &field);

// The CSV file: a header line, then a line per contestant and test (one line
// for a contestant whose file has no test or could not be read); UTF-8,
// CR LF line ends.
void WriteCsv(std::ostream &out, const std::vector<Contestant> &contestants);

// A grade file line by line as the checker wrote it, messages decoded, with
// the message bytes escaped beside each message that is not plain ASCII.
void WriteText(std::ostream &out, const GradeFile &grade);

}  // namespace report
