/*
 * Writes the whole result as one HTML page straight to the stream, front to back, keeping nothing
 * between the steps. WriteHtml puts out the head with its style, then the standings, one table for
 * each task and the verdict key, and closes the page. Names, errors and messages are first made
 * showable by DisplayName or DecodeMessage and then escaped by HtmlText, in that order, so that
 * markup characters in them stay text. The state of the stream is not checked here, so a failed
 * write is left for the caller to notice.
 */
#include "report/Html.h"

#include <algorithm>

#include "report/DisplayText.h"
#include "report/Messages.h"

namespace report {

namespace {

// The class names in this style are the ones VerdictClass and the table writers put on their
// cells; a name changed on one side only leaves those cells without their colour or alignment.
const char PageStart[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Contest results</title>\n"
    "<style>\n"
    "body{font-family:sans-serif;margin:1em;color:#111;background:#fff}\n"
    ".scroll{overflow-x:auto;max-width:100%}\n"
    "table{border-collapse:collapse;margin:0.5em 0 1.5em}\n"
    "th,td{border:1px solid #999;padding:0.2em 0.5em;text-align:right;white-space:nowrap}\n"
    "th.name,td.name{text-align:left}\n"
    "td.v{text-align:center;font-family:monospace;font-weight:bold;min-width:1.2em}\n"
    ".ok{background:#b7e4b7}\n"
    ".bad{background:#f4b6b6}\n"
    ".time{background:#f8d99a}\n"
    ".none{background:#ddd}\n"
    ".material{background:#b9c8f0;outline:2px dashed #33c;outline-offset:-3px}\n"
    ".unread{text-align:left;font-style:italic}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>Contest results</h1>\n";

// The colour class of a verdict's cell.
const char *VerdictClass(Verdict verdict) {
    if (verdict == Verdict::Correct) return "ok";
    if (IsTestMaterialFault(verdict)) return "material";
    if (verdict == Verdict::TimeLimit) return "time";
    if (verdict == Verdict::Empty) return "none";
    // Wrong answers, a missing output or program and unknown messages all end here, so a verdict
    // added to the enum shows as bad until it gets a line above.
    return "bad";
}

// The standings, first on the page: what most readers look for.
void WriteStandingsTable(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings) {
    out << "<h2 id=\"standings\">Standings</h2>\n<div class=\"scroll\"><table>\n<thead><tr><th>rank</th>"
           "<th class=\"name\">contestant</th>";
    // The totals below carry no task name, so Standing::Totals must hold its entries in the order
    // of tasks for the columns to match.
    for (const TaskTable &task : tasks) out << "<th>" << HtmlText(DisplayName(task.Name)) << "</th>";
    out << "<th>total</th><th>failed</th></tr></thead>\n<tbody>\n";
    for (const Standing &s : standings) {
        // Rank 0 stands for no rank and leaves the cell blank.
        out << "<tr><td>" << (s.Rank ? std::to_string(s.Rank) : "") << "</td><td class=\"name\">"
            << HtmlText(DisplayName(s.Name)) << "</td>";
        // An absent total shows as "-", which keeps it apart from a real total of 0.
        for (const std::optional<int64_t> &total : s.Totals) out << "<td>" << (total ? std::to_string(*total) : "-") << "</td>";
        out << "<td>" << s.Sum << "</td><td>" << s.Failed << "</td></tr>\n";
    }
    out << "</tbody>\n</table></div>\n";
}

// A test's cells: one coloured letter per row of the task.
std::string TestCells(const GradeFile &grade, int test, int rows) {
    std::string cells;
    for (int r = 0; r < rows; ++r) {
        // A file with fewer tests or rows than the task still gets its cells, grey and empty, so
        // that later columns stay under their headings; the check also keeps the indexes below
        // within the file's messages.
        if (test >= grade.Tests || r >= grade.Rows) {
            cells += "<td class=\"v none\"></td>";
            continue;
        }
        const std::string &message = grade.Messages[r][test];
        const Verdict verdict = Classify(message);
        cells += std::string("<td class=\"v ") + VerdictClass(verdict) + "\" title=\"" +
                 HtmlText(DecodeMessage(message)) + "\">" + HtmlText(std::string(1, Info(verdict).Symbol)) + "</td>";
    }
    return cells;
}

// One task's table as the terminal shows it, each verdict a coloured cell
// with its message as the cell's title.
void WriteTaskTable(std::ostream &out, const TaskTable &task) {
    auto [tests, rows] = TaskShape(task);
    rows = std::max(rows, 1);  // a cell for each test, also of a file without rows
    const std::string name = HtmlText(DisplayName(task.Name));
    out << "<h2>Task " << name << "</h2>\n<div class=\"scroll\"><table>\n<thead><tr><th>rank</th>"
           "<th class=\"name\">contestant</th>";
    for (int t = 1; t <= tests; ++t) out << "<th colspan=\"" << rows << "\">" << t << "</th>";
    out << "<th>total</th><th>seconds</th></tr></thead>\n<tbody>\n";
    for (const Contestant &c : task.Rows) {
        out << "<tr><td>" << (c.Grade ? std::to_string(c.Rank) : "") << "</td><td class=\"name\">"
            << HtmlText(DisplayName(c.Name)) << "</td>";
        if (!c.Grade) {
            // One cell fills the rest of the line, all test cells plus total and seconds: 3 tests
            // of 2 rows give 3 * 2 + 2 = 8 columns.
            out << "<td class=\"unread\" colspan=\"" << tests * rows + 2 << "\">not read: " << HtmlText(DisplayName(c.Error))
                << "</td></tr>\n";
            continue;
        }
        for (int t = 0; t < tests; ++t) out << TestCells(*c.Grade, t, rows);
        const TimeSum sum = SumTimes(*c.Grade);
        out << "<td>" << c.Total << "</td><td>" << (sum.Any ? Seconds(sum.Ticks) : "-") << "</td></tr>\n";
    }
    out << "</tbody>\n</table></div>\n";
}

// The verdict key, once for the whole page.
void WriteLegend(std::ostream &out) {
    out << "<h2>Verdicts</h2>\n<table>\n<tbody>\n";
    std::size_t count = 0;
    // The key takes its colours from the same VerdictClass as the tables, so the two agree.
    const VerdictInfo *verdicts = AllVerdicts(count);
    for (std::size_t v = 0; v < count; ++v)
        out << "<tr><td class=\"v " << VerdictClass(verdicts[v].Kind) << "\">"
            << HtmlText(std::string(1, verdicts[v].Symbol)) << "</td><td class=\"name\">"
            << HtmlText(std::string(verdicts[v].Meaning)) << "</td></tr>\n";
    out << "</tbody>\n</table>\n<p>Cells with a dashed frame are faults of the test material or of the runner "
           "(the organiser's), not the contestant's.</p>\n";
}

}  // namespace

std::string HtmlText(const std::string &utf8) {
    std::string text;
    // Each input character is looked at once, so the ampersand of a reference just added is not
    // escaped again. Both quotes are replaced because the result also goes into a quoted title
    // attribute; the bytes of multi-byte letters pass unchanged.
    for (char c : utf8) {
        switch (c) {
            case '&': text += "&amp;"; break;
            case '<': text += "&lt;"; break;
            case '>': text += "&gt;"; break;
            case '"': text += "&quot;"; break;
            case '\'': text += "&#39;"; break;
            default: text += c;
        }
    }
    return text;
}

void WriteHtml(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings) {
    out << PageStart;
    WriteStandingsTable(out, tasks, standings);
    for (const TaskTable &task : tasks) WriteTaskTable(out, task);
    WriteLegend(out);
    out << "</body>\n</html>\n";
}

}  // namespace report
