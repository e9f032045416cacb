// run-contest: runs a whole contest's programs (see RunContest.h).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "contest/CommandLine.h"
#include "runner/RunContest.h"

int main(int argc, char **argv) {
    contest::FillClosedStandardDescriptors();
    std::ios::sync_with_stdio(false);
    // Skips the program's own name; with argc 0 there is none, so both iterators are argv and the
    // vector is empty, not a reversed range.
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return runner::RunContest(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
