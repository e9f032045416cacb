// grade-contest: runs every task's checker in every contestant's directory,
// several at once, and writes each task's results as grade-report does. It
// owns reading a task's contest file section as the checker reads it
// (ContestFile.h), finding the tasks and the contestants' directories and
// keeping checkers out of the test material (Layout.h), moving an old grade
// file aside for a run and back after it (SetAside.h), running the checkers
// (Runner.h), what a run's end means (Outcome.h), the log, progress and
// summary (Progress.h), the results through report_core (Results.h) and the
// command line (Command.h). It never reads or writes a grade file itself:
// that is report_core's and the checker's.
#pragma once

#include "contest/Command.h"
#include "contest/ContestFile.h"
#include "contest/Layout.h"
#include "contest/Outcome.h"
#include "contest/Progress.h"
#include "contest/Results.h"
#include "contest/Runner.h"
#include "contest/SetAside.h"
