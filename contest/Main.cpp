// grade-contest: grades a whole contest (see Command.h).
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "contest/Command.h"
#include "contest/CommandLine.h"

int main(int argc, char **argv) {
    contest::FillClosedStandardDescriptors();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = contest::RunContest(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    // Whatever RunContest wrote is flushed; a thread of its own may still be
    // held in a write to an output nobody reads (after an interrupt), which
    // the streams' flush at exit must not meet.
    std::_Exit(status);
}
