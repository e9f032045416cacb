/*
 * Joins the tasks' tables into one line per contestant, with the directory as the key, and writes
 * the result as a text table or as CSV. MakeStandings collects the totals, then sums them, then
 * has them ranked. Both writers match Totals to the task headings by position, so they must be
 * given the same tasks in the same order as MakeStandings was.
 */
#include "report/Standings.h"

#include <algorithm>
#include <map>

#include "report/DisplayText.h"

namespace report {

namespace {

// Whether anything of the contestant was read: only then does it get a rank.
bool AnyRead(const Standing &s) {
    return std::any_of(s.Totals.begin(), s.Totals.end(), [](const auto &total) { return total.has_value(); });
}

// Highest sum first, then by name; the unranked last, by name. Sets Rank.
void RankStandings(std::vector<Standing> &standings) {
    // Whether anything was read is compared before the sums, because an unread contestant also has
    // the sum 0 and would otherwise stand level with one who earned 0. The stable sort keeps those
    // with equal sums and names in the order they were first met.
    std::stable_sort(standings.begin(), standings.end(), [](const Standing &a, const Standing &b) {
        const bool readA = AnyRead(a), readB = AnyRead(b);
        if (readA != readB) return readA;
        if (readA && a.Sum != b.Sum) return a.Sum > b.Sum;
        return a.Name < b.Name;
    });
    // Goes from the top down, since a tie copies the rank already set on the line above. Sums 50,
    // 40, 40, 30 get the ranks 1, 2, 2, 4.
    for (std::size_t i = 0; i < standings.size(); ++i) {
        Standing &s = standings[i];
        if (!AnyRead(s)) s.Rank = 0;
        else if (i > 0 && AnyRead(standings[i - 1]) && standings[i - 1].Sum == s.Sum) s.Rank = standings[i - 1].Rank;
        else s.Rank = static_cast<int>(i) + 1;
    }
}

// A task's total as the table shows it: "-" where it was not read.
std::string TotalText(const std::optional<int64_t> &total) { return total ? std::to_string(*total) : "-"; }

}  // namespace

std::vector<Standing> MakeStandings(const std::vector<TaskTable> &tasks) {
    std::vector<Standing> standings;
    std::map<std::string, std::size_t> index;  // directory -> place in standings
    for (std::size_t t = 0; t < tasks.size(); ++t)
        for (const Contestant &c : tasks[t].Rows) {
            // emplace leaves a known directory's entry alone. For a new one it stores the place
            // that the push_back below fills, so the two must stay together. Places are kept
            // rather than pointers, which a growing vector would make invalid.
            auto [at, fresh] = index.emplace(c.Directory, standings.size());
            if (fresh) {
                // Totals starts with an empty entry for each task, so a task in which this
                // contestant has no row later counts as failed.
                standings.push_back({c.Directory, c.Name, std::vector<std::optional<int64_t>>(tasks.size()), 0, 0, 0});
            }
            if (c.Grade) standings[at->second].Totals[t] = c.Total;
        }
    // Must come before the ranking, which sorts by Sum. Totals of 30, unread and 12 give Sum 42
    // and Failed 1.
    for (Standing &s : standings) {
        for (const std::optional<int64_t> &total : s.Totals) {
            if (total) s.Sum += *total;
            else ++s.Failed;
        }
    }
    RankStandings(standings);
    return standings;
}

void WriteStandings(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings) {
    // Each width starts at its heading's and grows to the widest cell, so everything is measured
    // before the first line is written.
    std::size_t rankWidth = DisplayWidth("rank"), nameWidth = DisplayWidth("contestant");
    std::size_t sumWidth = DisplayWidth("total"), failedWidth = DisplayWidth("failed");
    std::vector<std::string> names, taskNames;
    std::vector<std::size_t> taskWidths;
    for (const TaskTable &task : tasks) {
        taskNames.push_back(DisplayName(task.Name));
        taskWidths.push_back(DisplayWidth(taskNames.back()));
    }
    for (const Standing &s : standings) {
        // Kept in the order of standings, so that names[i] belongs to standings[i] when the rows
        // are written.
        names.push_back(DisplayName(s.Name));
        nameWidth = std::max(nameWidth, DisplayWidth(names.back()));
        rankWidth = std::max(rankWidth, std::to_string(s.Rank).size());
        sumWidth = std::max(sumWidth, std::to_string(s.Sum).size());
        for (std::size_t t = 0; t < tasks.size(); ++t)
            taskWidths[t] = std::max(taskWidths[t], TotalText(s.Totals[t]).size());
    }
    out << "Standings: " << standings.size() << (standings.size() == 1 ? " contestant, " : " contestants, ")
        << tasks.size() << (tasks.size() == 1 ? " task" : " tasks") << "\n\n";
    out << RightAligned("rank", rankWidth) << ' ' << LeftAligned("contestant", nameWidth);
    for (std::size_t t = 0; t < tasks.size(); ++t) out << "  " << RightAligned(taskNames[t], taskWidths[t]);
    out << "  " << RightAligned("total", sumWidth) << "  " << RightAligned("failed", failedWidth) << '\n';
    for (std::size_t i = 0; i < standings.size(); ++i) {
        const Standing &s = standings[i];
        // Rank 0 means unranked and is shown as a blank cell.
        out << RightAligned(s.Rank ? std::to_string(s.Rank) : "", rankWidth) << ' ' << LeftAligned(names[i], nameWidth);
        for (std::size_t t = 0; t < tasks.size(); ++t) out << "  " << RightAligned(TotalText(s.Totals[t]), taskWidths[t]);
        out << "  " << RightAligned(std::to_string(s.Sum), sumWidth) << "  "
            << RightAligned(std::to_string(s.Failed), failedWidth) << '\n';
    }
    out << "\n(- : the task's run failed or its grade file was not read; failed: how many such tasks)\n";
}

void WriteStandingsCsv(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings,
                       const CsvStyle &style) {
    const char sep = style.Separator;
    // The mark has to be the very first bytes of the output.
    if (style.ByteOrderMark) out << "\xEF\xBB\xBF";
    out << "rank" << sep << "contestant";
    // The separator is passed on because a name holding it needs quotes: a semicolon matters in
    // HungarianCsv, a comma in the default style.
    for (const TaskTable &task : tasks) out << sep << CsvField(DisplayName(task.Name), sep);
    out << sep << "total" << sep << "failed\r\n";
    for (const Standing &s : standings) {
        out << (s.Rank ? std::to_string(s.Rank) : "") << sep << CsvField(DisplayName(s.Name), sep);
        for (const std::optional<int64_t> &total : s.Totals) out << sep << (total ? std::to_string(*total) : "");
        out << sep << s.Sum << sep << s.Failed << "\r\n";
    }
}

std::pair<int, int> TaskShape(const TaskTable &task) {
    if (task.Section) return {task.Section->Tests, task.Section->Rows};
    // The two maxima are taken separately and may come from different files: 10 tests by 1 row and
    // 5 tests by 2 rows give 10 and 2. With no grade read, both stay 0.
    int tests = 0, rows = 0;
    for (const Contestant &c : task.Rows)
        if (c.Grade) tests = std::max(tests, c.Grade->Tests), rows = std::max(rows, c.Grade->Rows);
    return {tests, rows};
}

}  // namespace report
