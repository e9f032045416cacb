// grade-report: the results of a contest's grade files (see Report.h).
#include <iostream>
#include <string>
#include <vector>

#include "report/Host.h"
#include "report/Report.h"

int main(int argc, char **argv) {
    // A closed output pipe then fails the write, and the report exits with 2.
    report::host::TreatBrokenPipeAsFailure();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return report::RunReport(arguments, std::cout, std::cerr);
}
