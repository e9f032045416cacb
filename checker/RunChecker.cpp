// The checker's run: start-up, every test in turn, then the grade file.
#include "checker/Checker.h"
#include "framework/Framework.h"

void RunChecker() {
    StartRun();
    Init();
    const int16_t testCount = NumTests;
    for (int16_t test = 1; test <= testCount; ++test)
        if (NextTest()) CheckTest();
    Finish();
}
