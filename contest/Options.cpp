/*
 * Turns grade-contest's argument list into a filled Options or a one-line complaint.
 * ParseArguments hands the words to ParseCommandLine along with callbacks from OwnOptions, which
 * recognise this tool's own options and store them in the same Options object. Once that pass ends
 * without complaint, and unless help or the version was asked for, the rules that tie options to
 * one another are checked, so these do not depend on the order of the words. An empty text means
 * success throughout.
 */
#include "contest/Options.h"

#include <cstdlib>
#include <map>

#include "contest/CommandLine.h"

namespace contest {

// Some defaults are repeated here: the 60 seconds stand in Options twice, as Timeout and
// TimeoutSeconds, and one job per processor is filled in by ParseArguments. A change of either, or
// of a name in ValueOptions or OwnOptions, has to be made here too.
const char Usage[] =
    "usage: grade-contest --task=TESTDIR... [OPTION]... [DIR]...\n"
    "Runs every task's checker in every contestant's directory, several at once, and\n"
    "prints each task's results table as grade-report does.\n"
    "\n"
    "  -t, --task=TESTDIR     a task's test directory, holding its checker TASK.exe\n"
    "                         beside verseny.dat (or the checker itself); once per task\n"
    "  DIR                    a contestant's directory\n"
    "  -C, --contestants=DIR  every subdirectory of DIR is a contestant's directory\n"
    "                         (not links, not names beginning with a dot)\n"
    "  -l, --list=FILE        contestants' directories listed in FILE, one per line\n"
    "  -0, --list0=FILE       the same, NUL-separated (FILE - is standard input)\n"
    "  -j, --jobs=N           checkers at once (default: one per processor)\n"
    "      --timeout=SECONDS  a checker still running after SECONDS is killed (default 60)\n"
    "      --csv=DIR          also write each task's results as DIR/TASK.csv, and the\n"
    "                         standings as DIR/standings.csv\n"
    "      --json=FILE        also write the whole result as one JSON document\n"
    "      --html=FILE        also write the standings and tables as one HTML page\n"
    "      --lf-ok            go on when test files have LF line ends, not CR LF\n"
    "      --check            only check the test material, run nothing\n"
    "      --reference=DIR    with --check: grade DIR, a reference solution's\n"
    "                         directory, and refuse when a test earns less than\n"
    "                         its maximum\n"
    "  -h, --help             this text\n"
    "      --version          the version\n"
    "\n"
    "Before anything runs, each task's test material is checked: every test's input\n"
    "and expected output, CR LF line ends, complete rows of maximum scores.\n"
    "\n"
    "Exit status: 0 when every run ended with 0 and every grade file was read;\n"
    "1 when some did not, or a grade file holds a TEST ERROR (a fault of the test\n"
    "material); 2 for a usage or setup error, refused test material (nothing is\n"
    "run), a reference solution short of a maximum, an output that cannot be\n"
    "written, or a contestant's directory that another grading holds; 130 when\n"
    "interrupted (no results are written).\n";

namespace {

// Seconds: digits with an optional fraction, above 0, at most a day.
bool ParseSeconds(const std::string &text, double &value) {
    // strtod alone would also take signs, exponents, "inf" and trailing text, so the characters
    // are tested first: "1.5", ".5" and "5." pass, while "1e3", "-2", "1.2.3" and a lone "." do
    // not.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return false;
    value = std::strtod(text.c_str(), nullptr);
    // "0" and "0.0" get past the character test and fail here; "86400" still passes. value has
    // been overwritten even when the answer is false.
    return value > 0 && value <= 86400;
}

// grade-contest's own options that take a value, by every name they answer to.
enum class Takes { Timeout, Csv, Json, Html, Reference };
// The names of grade-contest's own options that take a value.
const std::map<std::string, Takes> &ValueOptions() {
    // The one list of these names: TakesValue asks whether a name is in it and TakeValue looks the
    // name up. A new option needs a row here, an enumerator and a case in the switch below.
    static const std::map<std::string, Takes> names = {{"--timeout", Takes::Timeout},
                                                       {"--csv", Takes::Csv},
                                                       {"--json", Takes::Json},
                                                       {"--html", Takes::Html},
                                                       {"--reference", Takes::Reference}};
    return names;
}

// Takes one option's value; returns a complaint or an empty text.
std::string TakeValue(Takes what, const std::string &name, const std::string &value, Options &options) {
    switch (what) {
    case Takes::Timeout:
        // A repeated --timeout is accepted here and the last one wins, unlike the options below.
        // The text is stored only once it has parsed, so that Timeout and TimeoutSeconds give the
        // same number.
        if (!ParseSeconds(value, options.TimeoutSeconds)) return name + " takes seconds above 0, at most 86400";
        options.Timeout = value;
        break;
    case Takes::Csv:
        if (options.Csv) return name + " given twice";
        options.Csv = value;
        break;
    case Takes::Json:
    case Takes::Html:
    case Takes::Reference: {
        // place refers to the member of Options itself, so the assignment below is kept. What
        // counts as given is that the optional is set, even to an empty value.
        std::optional<std::string> &place =
            what == Takes::Json ? options.Json : what == Takes::Html ? options.Html : options.Reference;
        if (place) return name + " given twice";
        place = value;
        break;
    }
    }
    return "";
}

// grade-contest's own options, as the shared parsing asks about them.
ToolOptions OwnOptions(Options &options) {
    // The callbacks hold a reference to options, so the result must not be used after options is
    // gone.
    ToolOptions tool;
    tool.TakeFlag = [&options](const std::string &argument) {
        // False tells the caller that the argument is neither of these flags; a flag given twice
        // is simply set again.
        if (argument != "--check" && argument != "--lf-ok") return false;
        (argument == "--check" ? options.Check : options.LfOk) = true;
        return true;
    };
    tool.TakesValue = [](const std::string &name) { return ValueOptions().count(name) > 0; };
    tool.TakeValue = [&options](const std::string &name, const std::string &value) {
        // at() throws for a name that is not in the map, so this relies on TakesValue having
        // accepted the name first.
        return TakeValue(ValueOptions().at(name), name, value, options);
    };
    tool.JobsAre = "checkers";
    return tool;
}

}  // namespace

std::string ParseArguments(const std::vector<std::string> &arguments, Options &options) {
    std::string complaint = ParseCommandLine(arguments, OwnOptions(options), options);
    // Help and version requests leave before the checks below, so that "--help" alone is not
    // refused for want of a directory.
    if (!complaint.empty() || options.Help || options.Version) return complaint;
    if (options.Check) {
        if (!options.Directories.empty())
            return "--check takes no contestant directory (--reference=DIR names a reference solution's)";
        if (options.Csv || options.Json || options.Html) return "--check writes no results (no --csv, --json or --html)";
        // The reference becomes the only contestant. It is added after the test for an empty list,
        // which would otherwise refuse it as a contestant directory; a plain --check leaves the
        // list empty.
        if (options.Reference) options.Directories.push_back(*options.Reference);
    } else if (options.Reference) {
        return "--reference goes with --check";
    } else if (options.Directories.empty()) {
        // A text in EmptySource takes the place of the general complaint.
        return options.EmptySource.empty() ? "no contestant directory given" : options.EmptySource;
    }
    if (options.Jobs == 0) options.Jobs = ProcessorCount();
    return "";
}

}  // namespace contest
