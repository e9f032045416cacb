// The checker's shared entry: the program's main (Main.cpp) and the run over
// every test (RunChecker.cpp: start-up, each test prepared in turn and handed
// to the task's judgment, the grade file), and what a judgment may ask of the
// task and the current test (CurrentTest.cpp). Every checker program is this
// entry and one judgment, which implements checker/Judgment.h.
#pragma once

#include "checker/Judgment.h"

// The whole run: never returns, the run ends through Finish or a run error.
[[noreturn]] void RunChecker();
