// grade-report: reads the grade files that the checker left in contestants'
// directories and turns them into a results table, a CSV file or one file's
// decoded text. It owns the reading of the grade file layout (GradeLayout.h),
// the meaning and decoding of its messages (Messages.h), finding and reading
// each contestant's file (Contestants.h), the three outputs (Output.h) and the
// command line (Command.h). It only reads grade files; its one contract with
// the checker is the layout of that file.
#pragma once

#include "report/Command.h"
#include "report/Contestants.h"
#include "report/GradeLayout.h"
#include "report/Messages.h"
#include "report/Output.h"
