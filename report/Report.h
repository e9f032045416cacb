// grade-report: reads the grade files that the checker left in contestants'
// directories and turns them into a results table, a CSV file or one file's
// decoded text, believing only what a checker could have written. It owns
// the reading of the grade file layout (GradeLayout.h), what a checker can
// have written beyond it (Plausibility.h), the contest file's section of the
// task (ContestFile.h), the meaning and decoding of messages (Messages.h) and
// the showing of names (DisplayText.h), finding, reading and ranking each
// contestant's file (Contestants.h), the three outputs (Output.h), the
// standings across tasks (Standings.h), the JSON document (Json.h) and the
// page (Html.h), the command line (Command.h) and its few host services
// (Host.h). It only reads contestants' directories; it writes nothing but
// its CSV, JSON and HTML files, never there.
#pragma once

#include "report/Command.h"
#include "report/ContestFile.h"
#include "report/Contestants.h"
#include "report/DisplayText.h"
#include "report/GradeLayout.h"
#include "report/Html.h"
#include "report/Json.h"
#include "report/Messages.h"
#include "report/Output.h"
#include "report/Plausibility.h"
#include "report/Standings.h"
