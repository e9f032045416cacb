// grade-contest's command line: the options as taken, their parsing and the
// usage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "contest/CommandLine.h"

namespace contest {

// The command line as taken: the options both tools take (CommandLine.h),
// Jobs filled in (one per processor) when not given, and grade-contest's own.
// Timeout keeps the seconds as the user wrote them, for the rows' "killed
// after N s".
struct Options : CommonOptions {
    std::string Timeout = "60";
    double TimeoutSeconds = 60;
    std::optional<std::string> Csv;
    std::optional<std::string> Json;
    std::optional<std::string> Html;
    std::optional<std::string> Reference;
    bool Check = false;
    bool LfOk = false;
};

// The usage text, as --help prints it and a usage error follows it.
extern const char Usage[];

// Fills options; returns the complaint of a usage error, or an empty text.
std::string ParseArguments(const std::vector<std::string> &arguments, Options &options);

}  // namespace contest
