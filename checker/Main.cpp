// The program's entry. It takes no arguments: the task comes from the
// program's own path.
#include "checker/Checker.h"

int main() { RunChecker(); }
