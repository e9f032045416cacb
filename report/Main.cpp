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
    std::ostream out(&report::host::StandardOutput());
    std::ostream err(&report::host::StandardError());
    err.setf(std::ios::unitbuf);
    std::vector<std::string> arguments;
    std::string complaint;
    if (!report::host::CommandLineArguments(argc, argv, arguments, complaint)) {
        err << "grade-report: " << complaint << '\n';
        return report::ExitUsage;
    }
    return report::RunReport(arguments, out, err);
}
