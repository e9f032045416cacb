// The checker's shared entry: the program's main and the run over every test
// (start-up, each test prepared in turn and handed to the task's judgment,
// the grade file). Every checker program is this entry and one judgment,
// which implements checker/Judgment.h.
#pragma once

#include "checker/Judgment.h"

// The whole run: never returns, the run ends through Finish or a run error.
[[noreturn]] void RunChecker();
