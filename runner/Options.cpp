#include "runner/Options.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "contest/Layout.h"

namespace runner {

const char Usage[] =
    "usage: run-contest --task=TESTDIR... [OPTION]... [DIR]...\n"
    "Runs every task's program TASK.exe in every contestant's directory on each test of\n"
    "the task, in a sandbox, and leaves there the outputs TASK.ki<n>, the time files\n"
    "TASK.st<n> and the record of the runs TASK.run. Linux only.\n"
    "\n"
    "  -t, --task=TESTDIR       a task's test directory (its checker TASK.exe beside\n"
    "                           verseny.dat and the tests); once per task\n"
    "  DIR                      a contestant's directory\n"
    "  -C, --contestants=DIR    every subdirectory of DIR is a contestant's directory\n"
    "  -l, --list=FILE          contestants' directories listed in FILE, one per line\n"
    "  -0, --list0=FILE         the same, NUL-separated (FILE - is standard input)\n"
    "  -j, --jobs=N             programs at once (default: one per processor)\n"
    "      --time=cpu|wall      measure and limit CPU time (default) or wall-clock time\n"
    "      --memory=MIB         memory of a run (default 256)\n"
    "      --output-limit=MIB   bytes a run may write to a file (default 64)\n"
    "      --processes=N        processes a run may have (default 1)\n"
    "      --input-name=NAME    the test input is the file NAME in the working directory\n"
    "                           (standard input is then empty)\n"
    "      --output-name=NAME   the output is the file NAME the program leaves there\n"
    "      --shard=K/N          only the K-th of N parts of the contestants\n"
    "      --no-sandbox         run without the sandbox, with the limits only (for\n"
    "                           programs you trust)\n"
    "  -h, --help               this text\n"
    "      --version            the version\n"
    "\n"
    "Exit status: 0 when every run could be made (whatever the programs did); 1 when\n"
    "some could not (a program file that cannot run, a file not written); 2 for a\n"
    "usage or setup error (nothing is run); 130 when interrupted (every file is old or\n"
    "whole and new).\n";

namespace {

// The processors this process may run on.
int ProcessorCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

// A whole positive number of at most limit.
bool ParseCount(const std::string &text, int limit, int &value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::atoi(text.c_str());
    return value >= 1 && value <= limit;
}

// A file name in the working directory: no slash, not . or .., no NUL.
bool PlainName(const std::string &name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

enum class Takes { Task, Contestants, List, List0, Jobs, Time, Memory, Output, Processes, InputName, OutputName, Shard };
const std::map<std::string, Takes> &ValueOptions() {
    static const std::map<std::string, Takes> names = {
        {"-t", Takes::Task},           {"--task", Takes::Task},
        {"-C", Takes::Contestants},    {"--contestants", Takes::Contestants},
        {"-l", Takes::List},           {"--list", Takes::List},
        {"-0", Takes::List0},          {"--list0", Takes::List0},
        {"-j", Takes::Jobs},           {"--jobs", Takes::Jobs},
        {"--time", Takes::Time},       {"--memory", Takes::Memory},
        {"--output-limit", Takes::Output}, {"--processes", Takes::Processes},
        {"--input-name", Takes::InputName}, {"--output-name", Takes::OutputName},
        {"--shard", Takes::Shard}};
    return names;
}

std::string TakeValue(Takes what, const std::string &name, const std::string &value, Options &options) {
    std::string error;
    int number = 0;
    switch (what) {
    case Takes::Task: options.Tasks.push_back(value); break;
    case Takes::Contestants:
        if (!contest::ListSubdirectories(value, options.Directories, error)) return error;
        break;
    case Takes::List:
    case Takes::List0:
        if (!contest::ReadDirectoryList(value, what == Takes::List ? '\n' : '\0', options.Directories, error)) return error;
        break;
    case Takes::Jobs:
        if (!ParseCount(value, 4096, options.Jobs)) return name + " takes a number of programs from 1 to 4096";
        break;
    case Takes::Time:
        if (value != "cpu" && value != "wall") return name + " takes cpu or wall";
        options.WallTime = value == "wall";
        break;
    case Takes::Memory:
        if (!ParseCount(value, 1 << 20, number) || number < 4) return name + " takes MiB from 4 to 1048576";
        options.MemoryMib = static_cast<std::uint64_t>(number);
        break;
    case Takes::Output:
        if (!ParseCount(value, 1 << 20, number)) return name + " takes MiB from 1 to 1048576";
        options.OutputMib = static_cast<std::uint64_t>(number);
        break;
    case Takes::Processes:
        if (!ParseCount(value, 4096, options.Processes)) return name + " takes a number of processes from 1 to 4096";
        break;
    case Takes::InputName:
    case Takes::OutputName:
        if (!PlainName(value)) return name + " takes a file name without a slash";
        (what == Takes::InputName ? options.InputName : options.OutputName) = value;
        break;
    case Takes::Shard: {
        const std::size_t slash = value.find('/');
        if (slash == std::string::npos || !ParseCount(value.substr(0, slash), 100000, options.Shard) ||
            !ParseCount(value.substr(slash + 1), 100000, options.Shards) || options.Shard > options.Shards)
            return name + " takes K/N, 1 <= K <= N";
        break;
    }
    }
    return "";
}

}  // namespace

std::string ParseArguments(const std::vector<std::string> &arguments, Options &options) {
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (optionsEnd || argument.size() < 2 || argument[0] != '-') {
            options.Directories.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            options.Help = true;
            continue;
        }
        if (argument == "--version") {
            options.Version = true;
            continue;
        }
        if (argument == "--no-sandbox") {
            options.NoSandbox = true;
            continue;
        }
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
            name = argument.substr(0, 2);
            value = argument.substr(2);
            hasValue = true;
        }
        auto known = ValueOptions().find(name);
        if (known == ValueOptions().end()) return "unknown option " + name;
        if (!hasValue) {
            if (i + 1 == arguments.size()) return name + " needs a value";
            value = arguments[++i];
        }
        if (value.empty()) return name + " needs a value";
        std::string complaint = TakeValue(known->second, name, value, options);
        if (!complaint.empty()) return complaint;
    }
    if (options.Help || options.Version) return "";
    if (options.Tasks.empty()) return "no task given (--task=TESTDIR)";
    if (options.Directories.empty()) return "no contestant directory given";
    if (options.Jobs == 0) options.Jobs = ProcessorCount();
    return "";
}

}  // namespace runner
