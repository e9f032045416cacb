// The checker program: its entry (start-up, the loop over the tests, the
// grade file) and this task's judgment of one prepared test. It uses the
// framework's run state and only reads the test's three text files.
#pragma once

// The whole run: never returns, the run ends through Finish or a run error.
[[noreturn]] void RunChecker();

// Judges the current test: the contestant's first line must hold exactly the
// expected set of numbers, each once, in any order. Records one message in
// row 1, and the score 1 for a correct output.
void CheckTest();
