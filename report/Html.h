// The standings and every task's table as one self-contained HTML5 page:
// no script, no outside resource, its style inside; verdicts as coloured
// cells holding their letters, the legend once at the end; tables that
// scroll sideways on a narrow screen rather than squeeze.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "report/Standings.h"

namespace report {

// Text for HTML: &, <, >, " and ' as character references.
std::string HtmlText(const std::string &utf8);

// The page; each task's rows are shown in the order given.
void WriteHtml(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings);

}  // namespace report
