// The checker's shared entry: the program's main (Main.cpp) and the run over
// every test (RunChecker.cpp: start-up, each test prepared in turn and handed
// to the task's judgment, the grade file), and what a judgment may ask of the
// task, the test material and its verdicts (CurrentTest.cpp, MaterialReads.cpp,
// Verdicts.cpp). Every checker program is this entry and one judgment, which
// implements checker/Judgment.h. The entry's own files include the
// framework's headers, so they never include Judgment.h beside them.
#pragma once

// The judgment's one call (checker/Judgment.h says what it does).
void CheckTest();

// The whole run: never returns, the run ends through Finish or a run error.
[[noreturn]] void RunChecker();
