/*
 * Checks where a results file may go and renders the contest-wide results. A path is split into
 * folder and name, and its resolved folder is compared with the test and contestants' directories.
 * One set of task tables, and the standings made from it, feed the text, CSV, JSON and HTML alike;
 * the file forms are built in memory.
 */
#include "contest/Standings.h"

#include <sys/stat.h>

#include <sstream>

#include "contest/Command.h"
#include "report/DisplayText.h"
#include "report/Html.h"
#include "report/Json.h"
#include "report/Standings.h"

namespace contest {

namespace {

// Every task's rows, ordered as its table, with its name and section.
std::vector<report::TaskTable> Tables(std::vector<TaskResults> &results, const std::vector<TaskSetup> &tasks) {
    std::vector<report::TaskTable> tables;
    // Results and tasks are paired by index, so tasks must be in the same order and at least as
    // long.
    for (std::size_t i = 0; i < results.size(); ++i)
        tables.push_back({tasks[i].Section.Name, tasks[i].Section, results[i].SortedRows()});
    return tables;
}

}  // namespace

// The name is set before the checks, so both outputs count only when the returned text is empty.
std::string OutputFileComplaint(const std::string &option, const std::string &file, const std::vector<TaskSetup> &tasks,
                                const std::vector<ContestantDir> &contestants, std::string &directory,
                                std::string &name) {
    const std::size_t slash = file.find_last_of('/');
    name = slash == std::string::npos ? file : file.substr(slash + 1);
    // "out.json" gives ".", "/out.json" gives "/", and "a/b.json" gives "a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    struct stat info {};
    // A trailing slash, as in "out/", leaves an empty name and is refused; a file that does not
    // exist yet passes.
    if (name.empty() || name == "." || name == ".." || (lstat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
        return option + " " + file + " names a directory; name a file";
    ContestantDir place = ResolveContestant(folder);
    if (!place.Problem.empty()) return option + " " + file + ": its folder " + folder + ": " + place.Problem;
    directory = place.Resolved;
    std::vector<FileId> ids;
    // Tasks go in first, so with two tasks indexes 0 and 1 are test directories and 2 onwards
    // contestants.
    for (const TaskSetup &task : tasks) ids.push_back(task.Id);
    // Skipping these shifts later indexes away from contestants, so which cannot look one up
    // there.
    for (const ContestantDir &c : contestants)
        if (c.Problem.empty()) ids.push_back(c.Id);
    std::size_t which = 0;
    if (InsideAny(directory, ids, which))
        return option + " " + file + " lies inside " +
               (which < tasks.size() ? "the test directory " + tasks[which].TestDir : std::string("a contestant's directory")) +
               "; choose another place";
    return "";
}

void ComposeStandings(std::vector<TaskResults> &results, const std::vector<TaskSetup> &tasks, const Publication &where,
                      std::ostream &text, std::vector<ResultFile> &files) {
    const std::vector<report::TaskTable> tables = Tables(results, tasks);
    const std::vector<report::Standing> standings = report::MakeStandings(tables);
    text << '\n';
    report::WriteStandings(text, tables, standings);
    // The CSV's name is fixed, so its folder decides; for the JSON and HTML the name does.
    if (!where.CsvDirectory.empty()) {
        std::ostringstream csv;
        report::WriteStandingsCsv(csv, tables, standings);
        files.push_back({where.CsvDirectory, "standings.csv", csv.str()});
    }
    if (!where.JsonName.empty()) {
        std::ostringstream json;
        report::WriteJson(json, tables, standings);
        files.push_back({where.JsonDirectory, where.JsonName, json.str()});
    }
    if (!where.HtmlName.empty()) {
        std::ostringstream html;
        report::WriteHtml(html, tables, standings);
        files.push_back({where.HtmlDirectory, where.HtmlName, html.str()});
    }
}

}  // namespace contest
