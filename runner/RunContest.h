// run-contest (Linux only): runs every task's program in every contestant's
// directory on every test of the task, each run in a sandbox, and leaves the
// outputs, time files and records that the checkers and grade-contest read.
// It owns the command line (Options.h, Command.h), the sandbox's command
// (Sandbox.h), the control groups of a run (Cgroups.h), starting and
// watching one run and its limits (Execution.h, with the guard program
// Guard.cpp inside the sandbox), taking a contestant's program file without
// trusting it (ProgramFile.h), the time file's ticks (TimeFile.h), files
// replaced in one step in a contestant's directory (Replace.h), the record
// of the runs (Record.h) and the progress and summary (Progress.h). Finding
// the tasks and the contestants' directories is grade-contest's
// (contest/Layout.h), shared.
#pragma once

#include "runner/Cgroups.h"
#include "runner/Command.h"
#include "runner/Execution.h"
#include "runner/Options.h"
#include "runner/ProgramFile.h"
#include "runner/Progress.h"
#include "runner/Record.h"
#include "runner/Replace.h"
#include "runner/Sandbox.h"
#include "runner/TimeFile.h"
