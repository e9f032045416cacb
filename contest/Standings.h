// The contest's standings across its tasks, after the tasks' tables: on
// standard output, as standings.csv in the CSV directory, and the whole
// result as a JSON document and an HTML page, each file made here and
// written by the caller in one step.
// The standings themselves, the JSON and the page are report_core's.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "contest/Layout.h"
#include "contest/Results.h"

namespace contest {

// Where the results go besides the tables: each empty when not asked for.
// The files are a folder resolved and a name in it.
struct Publication {
    std::string CsvDirectory;
    std::string JsonDirectory, JsonName;
    std::string HtmlDirectory, HtmlName;
};

// Why `file`, given to `option`, may not be written: its folder is not an
// existing directory, or is (or lies inside) a test or contestant's
// directory; or it names a directory. Else empty, with its resolved folder
// and name set.
std::string OutputFileComplaint(const std::string &option, const std::string &file, const std::vector<TaskSetup> &tasks,
                                const std::vector<ContestantDir> &contestants, std::string &directory,
                                std::string &name);

// One results file, to be written in one step: a folder, a name in it, its
// bytes.
struct ResultFile {
    std::string Directory, Name, Bytes;
};

// The standings, as text for standard output after the tasks' tables, and
// the files asked for (standings.csv, the JSON, the page), appended to
// files; the caller writes them, so that an interrupt can still stop all.
void ComposeStandings(std::vector<TaskResults> &results, const std::vector<TaskSetup> &tasks, const Publication &where,
                      std::ostream &text, std::vector<ResultFile> &files);

}  // namespace contest
