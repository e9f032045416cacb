#include "report/Command.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>

#include "report/BlockBuffer.h"
#include "report/ContestFile.h"
#include "report/Contestants.h"
#include "report/DisplayText.h"
#include "report/Host.h"
#include "report/Html.h"
#include "report/Json.h"
#include "report/Messages.h"
#include "report/Output.h"
#include "report/Standings.h"

namespace report {

namespace fs = std::filesystem;

namespace {

const char Version[] = "grade-report " GRADE_REPORT_VERSION "\n";

const char Usage[] =
    "usage: grade-report TASK [--contest FILE] [--csv FILE|-] [--csv-hu] [--json FILE]\n"
    "                    [--html FILE] DIR...\n"
    "       grade-report TASK,TASK... [--contest FILE] [--json FILE] [--html FILE] DIR...\n"
    "       grade-report TASK [--contest FILE] --text DIR\n"
    "       grade-report --help | --version\n";

const char Description[] =
    "\n"
    "Reads the grade file TASK.grd in each contestant directory DIR and prints the\n"
    "results table, highest total first; given several tasks (ABC,XYZ), each task's\n"
    "table and then the standings across them. A grade file is believed only when a\n"
    "checker could have written it: the exact name, a regular file that is not a\n"
    "link, the checker's layout, scores from 0 to the task's maximum (at least 1),\n"
    "and, with --contest, the task's number of tests and rows. Any other file\n"
    "gets a \"not read\" row that says why.\n"
    "\n"
    "Options (--opt VALUE or --opt=VALUE; -- ends the options):\n"
    "  --contest FILE  the task's contest file (verseny.dat): the grade file's name\n"
    "                  as the checker spells it, and the tests, rows and maximum\n"
    "                  scores that every grade file must agree with\n"
    "  --csv FILE      also write the results as CSV to FILE, replaced whole once it\n"
    "                  is complete; never in or below a contestant's directory or\n"
    "                  the test directory, nor a FIFO or device. --csv - writes the\n"
    "                  CSV to standard output in place of the table\n"
    "  --csv-hu        the CSV for Hungarian spreadsheets: ';' between fields, a\n"
    "                  decimal comma and a UTF-8 byte-order mark\n"
    "  --json FILE     also write the whole result as one JSON document to FILE\n"
    "  --html FILE     also write the tables (and standings) as one HTML page to FILE\n"
    "                  (both replaced whole, in the places --csv may write to)\n"
    "  --text DIR      print one grade file line by line, its messages decoded\n"
    "  --help          print this text\n"
    "  --version       print the program's version\n"
    "\n"
    "Verdicts (one character for each score row of a test, in row order):\n";

const char ExitStatuses[] =
    "\n"
    "Exit status:\n"
    "  0  every grade file was read\n"
    "  1  some grade file was not read (its row says why)\n"
    "  2  a usage error, an unusable contest file, or an output that cannot be\n"
    "     written (also a closed output pipe)\n";

// What the command line asks for; each value-taking option is empty when
// not given.
struct Options {
    std::string Task;
    std::vector<std::string> Directories;
    std::optional<std::string> Csv;
    std::optional<std::string> Text;
    std::optional<std::string> Contest;
    std::optional<std::string> Json;
    std::optional<std::string> Html;
    bool HungarianCsv = false;
    bool Help = false;
    bool Version = false;
};

// The options that take a value, and where it goes.
std::optional<std::string> *ValueOption(Options &options, const std::string &name) {
    if (name == "--csv") return &options.Csv;
    if (name == "--text") return &options.Text;
    if (name == "--contest") return &options.Contest;
    if (name == "--json") return &options.Json;
    if (name == "--html") return &options.Html;
    return nullptr;
}

// Takes one option (with its value from "=VALUE" or the next argument);
// returns a complaint, or an empty text.
std::string TakeOption(const std::vector<std::string> &arguments, std::size_t &i, Options &options) {
    const std::string &argument = arguments[i];
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (std::optional<std::string> *value = ValueOption(options, name)) {
        if (*value) return name + " given twice";
        if (equals != std::string::npos) {
            *value = argument.substr(equals + 1);
        } else {
            if (i + 1 == arguments.size()) return name + " needs a value";
            *value = arguments[++i];
        }
        if ((*value)->empty()) return name + " needs a value";
        return "";
    }
    bool *flag = name == "-h" || name == "--help" ? &options.Help
                 : name == "--version"            ? &options.Version
                 : name == "--csv-hu"             ? &options.HungarianCsv
                                                  : nullptr;
    if (!flag) return "unknown option " + name;
    if (equals != std::string::npos) return name + " takes no value";
    *flag = true;
    return "";
}

// Fills options; returns the complaint of a usage error, or an empty text.
std::string ParseArguments(const std::vector<std::string> &arguments, Options &options) {
    std::vector<std::string> operands;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (optionsEnd || argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (std::string complaint = TakeOption(arguments, i, options); !complaint.empty()) {
            return complaint;
        }
    }
    if (options.Help || options.Version) return "";
    if (operands.empty()) return "no TASK given";
    options.Task = operands.front();
    operands.erase(operands.begin());
    if (options.Task.empty()) return "TASK is empty";
    if (std::any_of(options.Task.begin(), options.Task.end(), host::IsPathSeparator) ||
        options.Task.find('\0') != std::string::npos)
        return "TASK is a task name such as ABC, not a path";
    options.Directories = operands;
    if (options.Text) {
        if (options.Csv) return "--text and --csv do not go together";
        if (!options.Directories.empty()) return "--text takes one directory and no others";
    } else if (options.Directories.empty()) {
        return "no contestant directory given";
    }
    if (options.HungarianCsv && !options.Csv) return "--csv-hu goes with --csv";
    return "";
}

// Where a path leads: every symbolic link on the way followed, a dangling
// one too (to the name it points at), so that the file written is the one
// at the end. Empty, with the reason, when it cannot be followed.
fs::path FollowLinks(const fs::path &path, std::string &complaint) {
    std::error_code status;
    fs::path at = fs::absolute(path, status);
    for (int depth = 0; depth <= 40; ++depth) {
        const fs::path folder = fs::canonical(at.parent_path(), status);
        if (status) {
            complaint = "its folder " + DisplayName(host::TextOf(at.parent_path())) + " cannot be reached: " + status.message();
            return {};
        }
        at = folder / at.filename();
        const fs::file_status kind = fs::symlink_status(at, status);
        if (kind.type() != fs::file_type::symlink) return at;
        const fs::path next = fs::read_symlink(at, status);
        if (status) {
            complaint = "its link cannot be read: " + status.message();
            return {};
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    complaint = "it passes through more than 40 links";
    return {};
}

// The place's kind, for the words of a refusal.
std::string KindWords(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a directory";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

// Hands what is written to a Replacement in blocks, so that a large CSV is
// never held whole in memory.
class ReplacementBuffer : public BlockBuffer {
public:
    explicit ReplacementBuffer(host::Replacement &file) : file_(file) {}

protected:
    bool Hand(const char *bytes, std::size_t size) override { return file_.Write(bytes, size); }

private:
    host::Replacement &file_;
};

// Complains on standard error; returns the status to exit with.
int Fail(std::ostream &err, const std::string &complaint, int status) {
    err << "grade-report: " << complaint << '\n';
    return status;
}

// Hands the output over; one that cannot be written (a full disk, a closed
// pipe) turns the status into 2.
int FinishOutput(std::ostream &out, std::ostream &err, int status) {
    out.flush();
    if (!out) return Fail(err, "standard output cannot be written", ExitUsage);
    return status;
}

// --text: one contestant's grade file, decoded, or why it is not read.
int ShowText(const Options &options, const TaskInfo &task, std::ostream &out, std::ostream &err) {
    Contestant contestant = ReadContestant(*options.Text, task);
    if (!contestant.Grade) {
        out << DisplayName(contestant.Name) << ": not read: " << DisplayName(contestant.Error) << '\n';
        return FinishOutput(out, err, ExitSomeNotRead);
    }
    WriteText(out, *contestant.Grade);
    return FinishOutput(out, err, ExitAllRead);
}

// --help: the usage, the options, the verdict key and the exit statuses.
std::string HelpText() {
    return std::string(Usage) + Description + VerdictKey() + ExitStatuses;
}

}  // namespace

std::string CsvTargetComplaint(const std::string &path, const std::vector<std::string> &contestantDirectories,
                               const std::string &testDirectory, std::string &target) {
    return OutputTargetComplaint("--csv", path, contestantDirectories, testDirectory, target);
}

std::string OutputTargetComplaint(const std::string &option, const std::string &path,
                                  const std::vector<std::string> &contestantDirectories,
                                  const std::string &testDirectory, std::string &target) {
    const std::string shown = option + " " + DisplayName(path);
    std::string complaint;
    const fs::path end = FollowLinks(host::PathOf(path), complaint);
    if (end.empty()) return shown + " cannot be written: " + complaint;
    std::error_code status;
    const fs::file_status kind = fs::status(end, status);
    if (fs::exists(kind) && kind.type() != fs::file_type::regular)
        return shown + " is " + KindWords(kind.type()) + "; choose a file";

    std::map<std::string, std::string> guarded;  // identity -> the words for it
    for (const std::string &directory : contestantDirectories)
        if (std::string id = host::Identity(directory); !id.empty())
            guarded.emplace(id, "the contestant directory " + DisplayName(directory));
    if (!testDirectory.empty())
        if (std::string id = host::Identity(testDirectory); !id.empty())
            guarded.emplace(id, "the test directory " + DisplayName(testDirectory));
    for (fs::path folder = end.parent_path();; folder = folder.parent_path()) {
        const auto found = guarded.find(host::Identity(host::TextOf(folder)));
        if (found != guarded.end()) return shown + " lies in " + found->second + "; choose another place";
        if (folder == folder.parent_path()) break;
    }
    target = host::TextOf(end);
    if (target.empty()) return shown + " cannot be written: its path has no Unicode form";
    return "";
}

namespace {

// What the run works with once the command line is read.
struct Run {
    TaskInfo Task;
    std::string TestDirectory;  // the contest file's folder, empty without one
    std::string CsvTarget;      // the file the CSV replaces, when --csv names one
    CsvStyle Style;
};

// The task, from the contest file when one is given; 0, or the exit status
// of a contest file that cannot be used.
int PrepareTask(const Options &options, Run &run, std::ostream &err) {
    std::optional<ContestTask> contest;
    if (options.Contest) {
        const std::string shown = "--contest " + DisplayName(*options.Contest) + ": ";
        std::string complaint;
        contest = ReadContestTask(*options.Contest, options.Task, complaint);
        if (!contest) return Fail(err, shown + DisplayName(complaint), ExitUsage);
        if (std::any_of(contest->Name.begin(), contest->Name.end(), host::IsPathSeparator) || contest->Name.empty())
            return Fail(err, shown + "the task's name line is not a file name", ExitUsage);
        // The folder where the contest file really lies, links followed.
        std::error_code ignored;
        run.TestDirectory = host::TextOf(
            fs::weakly_canonical(fs::absolute(host::PathOf(*options.Contest), ignored), ignored).parent_path());
    }
    run.Task = MakeTaskInfo(options.Task, contest);
    run.Style = options.HungarianCsv ? HungarianCsv : CsvStyle{};
    return 0;
}

// The directories named once each, and a place the CSV may be written to;
// 0, or the usage error's status.
int CheckPlaces(const Options &options, Run &run, std::ostream &err) {
    std::string complaint = RepeatedDirectory(options.Directories);
    if (complaint.empty() && options.Csv && *options.Csv != "-")
        complaint = CsvTargetComplaint(*options.Csv, options.Directories, run.TestDirectory, run.CsvTarget);
    return complaint.empty() ? 0 : Fail(err, complaint, ExitUsage);
}

// Every contestant read, named and ordered; the status says whether every
// grade file was read.
int ReadContestants(const Options &options, const Run &run, std::vector<Contestant> &contestants) {
    int status = ExitAllRead;
    contestants.reserve(options.Directories.size());
    for (const std::string &directory : options.Directories) {
        contestants.push_back(ReadContestant(directory, run.Task));
        if (!contestants.back().Grade) status = ExitSomeNotRead;
    }
    DistinguishNames(contestants);
    SortContestants(contestants);
    return status;
}

// The table and the CSV file, or the CSV alone on standard output. The CSV's
// new file is made first, so that a place it cannot be made in is told
// before the table; the old CSV stays until the new one is whole.
int WriteResults(const Options &options, const Run &run, const std::vector<Contestant> &contestants, int status,
                 std::ostream &out, std::ostream &err) {
    if (options.Csv && *options.Csv == "-") {
        WriteCsv(out, contestants, run.Style);
        return FinishOutput(out, err, status);
    }
    const std::string cannot = "--csv " + DisplayName(options.Csv.value_or("")) + " cannot be written: ";
    std::optional<host::Replacement> file;
    if (options.Csv) {
        file.emplace(run.CsvTarget);
        if (!file->Error().empty()) return Fail(err, cannot + file->Error(), ExitUsage);
    }
    WriteTable(out, run.Task.Task, contestants, run.Task.Contest ? run.Task.Contest->Tests : 0);
    if (file) {
        ReplacementBuffer buffer(*file);
        std::ostream csv(&buffer);
        WriteCsv(csv, contestants, run.Style);
        csv.flush();
        if (!csv || !file->Commit()) return Fail(err, cannot + file->Error(), ExitUsage);
    }
    return FinishOutput(out, err, status);
}

// The task names of TASK: several are separated by commas.
std::vector<std::string> TaskNames(const std::string &task) {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (std::size_t comma; (comma = task.find(',', from)) != std::string::npos; from = comma + 1)
        names.push_back(task.substr(from, comma - from));
    names.push_back(task.substr(from));
    return names;
}

// A document of the whole result written to the file that replaces target.
int WriteDocument(const std::string &option, const std::string &path, const std::string &target,
                  const std::string &bytes, std::ostream &err) {
    host::Replacement file(target);
    if (file.Error().empty() && file.Write(bytes.data(), bytes.size()) && file.Commit()) return 0;
    return Fail(err, option + " " + DisplayName(path) + " cannot be written: " + file.Error(), ExitUsage);
}

// Several tasks, or any with --json or --html: each task's table (and the
// CSV of a single task), the standings across several, and the documents.
int ReportTasks(const Options &options, const std::vector<std::string> &names, std::ostream &out, std::ostream &err) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) return Fail(err, "TASK holds an empty task name", ExitUsage);
        if (std::find(names.begin(), names.begin() + i, names[i]) != names.begin() + i)
            return Fail(err, "the task " + DisplayName(names[i]) + " is named twice", ExitUsage);
    }
    if (names.size() > 1 && (options.Text || options.Csv))
        return Fail(err, std::string(options.Text ? "--text" : "--csv") +
                             " takes one task; for several use --json or --html (or grade-contest --csv=DIR)",
                    ExitUsage);
    if (options.Text) return Fail(err, "--text and --json or --html do not go together", ExitUsage);
    std::vector<Run> runs(names.size());
    std::vector<TaskTable> tables;
    int status = ExitAllRead;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Options one = options;
        one.Task = names[i];
        if (int failed = PrepareTask(one, runs[i], err)) return failed;
        if (i == 0)
            if (int failed = CheckPlaces(one, runs[i], err)) return failed;
        TaskTable table{runs[i].Task.Task, runs[i].Task.Contest, {}};
        status = std::max(status, ReadContestants(one, runs[i], table.Rows));
        tables.push_back(std::move(table));
    }
    std::string jsonTarget, htmlTarget, complaint;
    if (options.Json)
        complaint = OutputTargetComplaint("--json", *options.Json, options.Directories, runs[0].TestDirectory, jsonTarget);
    if (complaint.empty() && options.Html)
        complaint = OutputTargetComplaint("--html", *options.Html, options.Directories, runs[0].TestDirectory, htmlTarget);
    if (!complaint.empty()) return Fail(err, complaint, ExitUsage);

    const std::vector<Standing> standings = MakeStandings(tables);
    if (tables.size() == 1) {
        Options one = options;
        one.Task = names[0];
        if (WriteResults(one, runs[0], tables[0].Rows, status, out, err) == ExitUsage) return ExitUsage;
    } else {
        for (std::size_t i = 0; i < tables.size(); ++i) {
            if (i > 0) out << '\n';
            WriteTable(out, tables[i].Name, tables[i].Rows, tables[i].Section ? tables[i].Section->Tests : 0);
        }
        out << '\n';
        WriteStandings(out, tables, standings);
    }
    if (options.Json) {
        std::ostringstream json;
        WriteJson(json, tables, standings);
        if (int failed = WriteDocument("--json", *options.Json, jsonTarget, json.str(), err)) return failed;
    }
    if (options.Html) {
        std::ostringstream html;
        WriteHtml(html, tables, standings);
        if (int failed = WriteDocument("--html", *options.Html, htmlTarget, html.str(), err)) return failed;
    }
    return FinishOutput(out, err, status);
}

}  // namespace

int RunReport(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err) {
    Options options;
    const std::string complaint = ParseArguments(arguments, options);
    if (options.Help) {
        out << HelpText();
        return FinishOutput(out, err, ExitAllRead);
    }
    if (options.Version) {
        out << Version;
        return FinishOutput(out, err, ExitAllRead);
    }
    if (!complaint.empty()) {
        err << "grade-report: " << complaint << '\n' << Usage;
        return ExitUsage;
    }
    const std::vector<std::string> names = TaskNames(options.Task);
    if (names.size() > 1 || options.Json || options.Html) return ReportTasks(options, names, out, err);
    Run run;
    if (int failed = PrepareTask(options, run, err)) return failed;
    if (options.Text) return ShowText(options, run.Task, out, err);
    if (int failed = CheckPlaces(options, run, err)) return failed;
    std::vector<Contestant> contestants;
    const int status = ReadContestants(options, run, contestants);
    return WriteResults(options, run, contestants, status, out, err);
}

}  // namespace report
