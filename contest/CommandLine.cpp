/*
 * Turns an argument list into shared options, hands the rest to the calling tool through its
 * callbacks, and offers small helpers for counts, processors and standard descriptors. The parser
 * makes one pass from left to right and stops at the first complaint, so the options may then be
 * only partly filled. Shared names are looked up in one table, which decides how the value is
 * stored. Only after the whole pass is a missing task complained of.
 */
#include "contest/CommandLine.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "contest/Layout.h"

namespace contest {

namespace {

// The shared options that take a value, by every name they answer to.
enum class Takes { Task, Contestants, List, List0, Jobs };
// The names of the shared options that take a value.
const std::map<std::string, Takes> &CommonValueOptions() {
    static const std::map<std::string, Takes> names = {
        {"-t", Takes::Task},        {"--task", Takes::Task},
        {"-C", Takes::Contestants}, {"--contestants", Takes::Contestants},
        {"-l", Takes::List},        {"--list", Takes::List},
        {"-0", Takes::List0},       {"--list0", Takes::List0},
        {"-j", Takes::Jobs},        {"--jobs", Takes::Jobs}};
    return names;
}

// Takes one shared option's value; returns a complaint or an empty text.
std::string TakeCommonValue(Takes what, const std::string &name, const std::string &value, const char *jobsAre,
                            CommonOptions &options) {
    std::string error;
    // The readers append to the same list as plain arguments, so only a count taken beforehand
    // shows whether this source added anything.
    const std::size_t directoriesBefore = options.Directories.size();
    switch (what) {
    case Takes::Task: options.Tasks.push_back(value); break;
    case Takes::Contestants:
        if (!ListSubdirectories(value, options.Directories, error)) return error;
        // An empty source is not a usage error here: parsing goes on, and a later empty source
        // replaces this text.
        if (options.Directories.size() == directoriesBefore)
            options.EmptySource = name + " " + value +
                                  " holds no contestant directory (links and names beginning with a dot are left out)";
        break;
    case Takes::List:
    case Takes::List0:
        if (!ReadDirectoryList(value, what == Takes::List ? '\n' : '\0', options.Directories, error)) return error;
        if (options.Directories.size() == directoriesBefore)
            options.EmptySource = name + " " + value + " names no directory";
        break;
    case Takes::Jobs:
        if (!ParseCount(value, 4096, options.Jobs))
            return name + " takes a number of " + jobsAre + " from 1 to 4096";
        break;
    }
    return "";
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string> &arguments, const ToolOptions &tool,
                             CommonOptions &common) {
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // A lone "-" and an empty argument count as directories too, as does everything after
        // "--".
        if (optionsEnd || argument.size() < 2 || argument[0] != '-') {
            common.Directories.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            common.Help = true;
            continue;
        }
        if (argument == "--version") {
            common.Version = true;
            continue;
        }
        // The tool sees the argument whole, before it is split at "=" or after its second
        // character.
        if (tool.TakeFlag(argument)) continue;
        // --name=value, --name value, -x value, -xvalue.
        std::string name = argument, value;
        bool hasValue = false;
        if (argument.compare(0, 2, "--") == 0) {
            std::size_t equals = argument.find('=');
            if (equals != std::string::npos) {
                name = argument.substr(0, equals);
                value = argument.substr(equals + 1);
                hasValue = true;
            }
        } else if (argument.size() > 2) {
            // "-j4" gives the name "-j" and the value "4"; "-j=4" gives "=4", which ParseCount
            // then refuses.
            name = argument.substr(0, 2);
            value = argument.substr(2);
            hasValue = true;
        }
        auto shared = CommonValueOptions().find(name);
        const bool isShared = shared != CommonValueOptions().end();
        if (!isShared && !tool.TakesValue(name)) return "unknown option " + name;
        if (!hasValue) {
            if (i + 1 == arguments.size()) return name + " needs a value";
            // The next argument is taken whatever it looks like, even with a leading dash, and the
            // increment keeps the loop from reading it again.
            value = arguments[++i];
        }
        if (value.empty()) return name + " needs a value";
        std::string complaint =
            isShared ? TakeCommonValue(shared->second, name, value, tool.JobsAre, common) : tool.TakeValue(name, value);
        if (!complaint.empty()) return complaint;
    }
    // Help and version need no task, but a bad argument anywhere in the line has already returned
    // its complaint.
    if (common.Help || common.Version) return "";
    if (common.Tasks.empty()) return "no task given (--task=TESTDIR)";
    return "";
}

int ProcessorCount() {
    cpu_set_t set;
    // The affinity mask comes first because it may allow fewer processors than are online; the
    // online count serves when the call fails.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

bool ParseCount(const std::string &text, int limit, int &value) {
    // Nine digits at most keep atoi within an int; signs and blanks are refused, leading zeros are
    // not.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::atoi(text.c_str());
    // The value is already overwritten when this returns false, so callers must go by the result.
    return value >= 1 && value <= limit;
}

void FillClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int null = open("/dev/null", O_RDONLY);
        // open takes the lowest free number, so going upwards from 0 it normally lands on fd
        // itself and must then stay open.
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

}  // namespace contest
