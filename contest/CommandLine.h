// The command line grade-contest and run-contest share: the forms an option
// is given in (--name=value, --name value, -x value, -xvalue, -- ending the
// options), the options both take (tasks, contestants' directories one by
// one, by -C or in a list, the number of jobs, --help, --version), and the
// readers of a count and of the processor number. Each tool keeps its own
// options and usage text.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace contest {

// The options both tools take. Tasks and Directories are as given,
// Directories with those of -C and the lists added in order; Jobs is 0 until
// given; EmptySource is the complaint of a -C or list that named no
// directory, for a tool that reports it.
struct CommonOptions {
    std::vector<std::string> Tasks;
    std::vector<std::string> Directories;
    int Jobs = 0;
    std::string EmptySource;
    bool Help = false;
    bool Version = false;
};

// A tool's own options, as the shared parsing asks about them. TakeFlag takes
// an argument that may be one of the tool's options without a value and says
// whether it was; TakesValue says whether a name is one of the tool's options
// with a value; TakeValue takes such a value and returns a complaint or an
// empty text. JobsAre names what runs at once, for -j's complaint.
struct ToolOptions {
    std::function<bool(const std::string &argument)> TakeFlag;
    std::function<bool(const std::string &name)> TakesValue;
    std::function<std::string(const std::string &name, const std::string &value)> TakeValue;
    const char *JobsAre = "";
};

// Reads the arguments into common and, through tool, the tool's own options;
// then, unless --help or --version was given, complains when no task was.
// Returns the complaint of a usage error, or an empty text.
std::string ParseCommandLine(const std::vector<std::string> &arguments, const ToolOptions &tool,
                             CommonOptions &common);

// The processors this process may run on.
int ProcessorCount();

// Gives each standard descriptor that the caller left closed /dev/null,
// read only, before anything else is opened: otherwise the first pipe or
// file opened would take its number, and the tables or the log would go into
// it unseen (a contestant's output among them); a write to it now fails, as
// the closed output's would. Both tools call it first thing.
void FillClosedStandardDescriptors();

// A whole positive number of at most limit.
bool ParseCount(const std::string &text, int limit, int &value);

}  // namespace contest
