// An author's judgment that reaches past checker/Judgment.h: the installed
// package has no other header of the kit, so it does not build.
#include "checker/Judgment.h"
#include "framework/Framework.h"

void CheckTest() { Finish(); }
