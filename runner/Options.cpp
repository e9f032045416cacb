/*
 * Turns run-contest's arguments into an Options object or a one-line complaint. ParseArguments
 * hands the shared parser the callbacks made by OwnOptions, and they write run-contest's settings
 * into the same object that takes the common ones. Options with a value go through one table,
 * ValueOptions, which both recognises a name and picks its case in TakeValue. Throughout, an empty
 * string means success; after a complaint the options must not be used, since some may be set
 * already.
 */
#include "runner/Options.h"

#include <map>

#include "contest/CommandLine.h"

namespace runner {

// The defaults and ranges are written out by hand here: 256 MiB, 64 MiB and 1 process repeat the
// initialisers in Options, so a change there needs one here too.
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

using contest::ParseCount;

// A file name in the working directory: no slash, not . or .., no NUL.
bool PlainName(const std::string &name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

enum class Takes { Time, Memory, Output, Processes, InputName, OutputName, Shard };
const std::map<std::string, Takes> &ValueOptions() {
    // Built on the first call and shared from then on. A new option with a value needs an entry
    // here, an enumerator in Takes and a case in TakeValue.
    static const std::map<std::string, Takes> names = {
        {"--time", Takes::Time},           {"--memory", Takes::Memory},
        {"--output-limit", Takes::Output}, {"--processes", Takes::Processes},
        {"--input-name", Takes::InputName}, {"--output-name", Takes::OutputName},
        {"--shard", Takes::Shard}};
    return names;
}

std::string TakeValue(Takes what, const std::string &name, const std::string &value, Options &options) {
    int number = 0;
    switch (what) {
    case Takes::Time:
        if (value != "cpu" && value != "wall") return name + " takes cpu or wall";
        options.WallTime = value == "wall";
        break;
    case Takes::Memory:
        // 1 << 20 is the 1048576 of the complaint. The number goes to a local first, so MemoryMib
        // keeps its old value when this refuses, as it does for 3.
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
        // For 2/5 the slash is at 1, so "2" goes to Shard and "5" to Shards. 5/2 is refused only
        // by the last comparison, when both fields are already overwritten.
        const std::size_t slash = value.find('/');
        if (slash == std::string::npos || !ParseCount(value.substr(0, slash), 100000, options.Shard) ||
            !ParseCount(value.substr(slash + 1), 100000, options.Shards) || options.Shard > options.Shards)
            return name + " takes K/N, 1 <= K <= N";
        break;
    }
    }
    return "";
}

// run-contest's own options, as the shared parsing asks about them.
contest::ToolOptions OwnOptions(Options &options) {
    // Two of the callbacks keep a reference to options, so the result must not outlive it;
    // ParseArguments passes it as a temporary of one call.
    contest::ToolOptions tool;
    tool.TakeFlag = [&options](const std::string &argument) {
        if (argument != "--no-sandbox") return false;
        options.NoSandbox = true;
        return true;
    };
    tool.TakesValue = [](const std::string &name) { return ValueOptions().count(name) > 0; };
    tool.TakeValue = [&options](const std::string &name, const std::string &value) {
        // at throws for a name missing from the table, so this callback relies on being called
        // only for names that TakesValue accepts.
        return TakeValue(ValueOptions().at(name), name, value, options);
    };
    tool.JobsAre = "programs";
    return tool;
}

}  // namespace

std::string ParseArguments(const std::vector<std::string> &arguments, Options &options) {
    std::string complaint = contest::ParseCommandLine(arguments, OwnOptions(options), options);
    // Requests for help or the version leave before the check for directories, so --help alone is
    // not a usage error.
    if (!complaint.empty() || options.Help || options.Version) return complaint;
    if (options.Directories.empty()) return "no contestant directory given";
    if (options.Jobs == 0) options.Jobs = contest::ProcessorCount();
    return "";
}

}  // namespace runner
