// grade-contest's command line: the options as taken, their parsing and the
// usage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace contest {

// The command line as taken. Tasks and Directories are as given, Directories
// with those of -C and the lists added in order; Jobs is filled in (one per
// processor) when not given; Timeout keeps the seconds as the user wrote
// them, for the rows' "killed after N s".
struct Options {
    std::vector<std::string> Tasks;
    std::vector<std::string> Directories;
    int Jobs = 0;
    std::string Timeout = "60";
    double TimeoutSeconds = 60;
    std::optional<std::string> Csv;
    std::optional<std::string> Json;
    std::optional<std::string> Html;
    std::optional<std::string> Reference;
    std::string EmptySource;  // the complaint of a -C or list that named no directory
    bool Check = false;
    bool LfOk = false;
    bool Help = false;
    bool Version = false;
};

// The usage text, as --help prints it and a usage error follows it.
extern const char Usage[];

// Fills options; returns the complaint of a usage error, or an empty text.
std::string ParseArguments(const std::vector<std::string> &arguments, Options &options);

}  // namespace contest
