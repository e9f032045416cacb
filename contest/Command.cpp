#include "contest/Command.h"

#include <sched.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "contest/Held.h"
#include "contest/Layout.h"
#include "contest/Outcome.h"
#include "contest/Progress.h"
#include "contest/Results.h"
#include "contest/Runner.h"
#include "contest/Workspace.h"
#include "report/Messages.h"

#ifndef GRADE_CONTEST_VERSION
#define GRADE_CONTEST_VERSION "unknown"
#endif

namespace contest {

namespace {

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
    "      --csv=DIR          also write each task's results as DIR/TASK.csv\n"
    "  -h, --help             this text\n"
    "      --version          the version\n"
    "\n"
    "Exit status: 0 when every run ended with 0 and every grade file was read;\n"
    "1 when some did not; 2 for a usage or setup error (nothing is run) or an output\n"
    "that cannot be written, or a contestant's directory that another grading holds;\n"
    "130 when interrupted (no results are written).\n";

struct Options {
    std::vector<std::string> Tasks;
    std::vector<std::string> Directories;
    int Jobs = 0;
    std::string Timeout = "60";
    double TimeoutSeconds = 60;
    std::optional<std::string> Csv;
    bool Help = false;
    bool Version = false;
};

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

// Seconds: digits with an optional fraction, above 0, at most a day.
bool ParseSeconds(const std::string &text, double &value) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return false;
    value = std::strtod(text.c_str(), nullptr);
    return value > 0 && value <= 86400;
}

// The options that take a value, by every name they answer to.
enum class Takes { Task, Contestants, List, List0, Jobs, Timeout, Csv };
// The names of the options that take a value.
const std::map<std::string, Takes> &ValueOptions() {
    static const std::map<std::string, Takes> names = {
        {"-t", Takes::Task},     {"--task", Takes::Task},   {"-C", Takes::Contestants}, {"--contestants", Takes::Contestants},
        {"-l", Takes::List},     {"--list", Takes::List},   {"-0", Takes::List0},       {"--list0", Takes::List0},
        {"-j", Takes::Jobs},     {"--jobs", Takes::Jobs},   {"--timeout", Takes::Timeout}, {"--csv", Takes::Csv}};
    return names;
}

// Takes one option's value; returns a complaint or an empty text.
std::string TakeValue(Takes what, const std::string &name, const std::string &value, Options &options) {
    std::string error;
    switch (what) {
    case Takes::Task: options.Tasks.push_back(value); break;
    case Takes::Contestants:
        if (!ListSubdirectories(value, options.Directories, error)) return error;
        break;
    case Takes::List:
    case Takes::List0:
        if (!ReadDirectoryList(value, what == Takes::List ? '\n' : '\0', options.Directories, error)) return error;
        break;
    case Takes::Jobs:
        if (!ParseCount(value, 4096, options.Jobs)) return name + " takes a number of checkers from 1 to 4096";
        break;
    case Takes::Timeout:
        if (!ParseSeconds(value, options.TimeoutSeconds)) return name + " takes seconds above 0, at most 86400";
        options.Timeout = value;
        break;
    case Takes::Csv:
        if (options.Csv) return name + " given twice";
        options.Csv = value;
        break;
    }
    return "";
}

// Fills options; returns the complaint of a usage error, or an empty text.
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

// The whole grading, once the command line has been taken.
class Grading {
public:
    Grading(const Options &options, std::vector<Task> tasks, std::vector<ContestantDir> contestants,
            HeldDirectories &held, Workspace &workspace, std::ostream &err, bool terminal)
        : options_(options), tasks_(std::move(tasks)), contestants_(std::move(contestants)), held_(held),
          workspace_(workspace), unsettled_(contestants_.size(), tasks_.size()),
          progress_(err, terminal, tasks_.size() * contestants_.size()) {
        results_.reserve(tasks_.size());
        for (const Task &task : tasks_) results_.emplace_back(task, contestants_.size());
    }

    // Runs every job; returns true unless interrupted.
    bool RunAll() {
        InstallSignalHandlers();
        PoolOptions pool;
        pool.Jobs = options_.Jobs;
        pool.TimeLimitSeconds = options_.TimeoutSeconds;
        PoolCallbacks callbacks;
        callbacks.Prepare = [this](std::size_t job) { return Prepare(job); };
        callbacks.Finished = [this](std::size_t job, const RunEnd &end) { Finished(job, end); };
        callbacks.Tick = [this] {
            CountInstalled();
            progress_.Tick();
        };
        RunJobs(tasks_.size() * contestants_.size(), pool, callbacks);
        workspace_.Drain();
        CountInstalled();
        return !Interrupted();
    }

    void Summary(bool interrupted) { progress_.Summary(tasks_.size(), contestants_.size(), interrupted); }
    std::size_t Failed() const { return progress_.Failed(); }
    std::vector<TaskResults> &Results() { return results_; }
    const std::vector<Task> &Tasks() const { return tasks_; }

private:
    // Job j is task j % T of contestant j / T: a contestant's tasks in turn.
    const Task &TaskOf(std::size_t job) const { return tasks_[job % tasks_.size()]; }
    const ContestantDir &ContestantOf(std::size_t job) const { return contestants_[job / tasks_.size()]; }

    // "alice ABC: " in front of each log line of a run.
    std::string Prefix(std::size_t job) const {
        return report::DisplayName(ContestantOf(job).Given) + " " + report::DisplayName(TaskOf(job).Section.Name) + ": ";
    }

    // A row without a score for a job that never ran.
    void Fail(std::size_t job, Failure kind, const std::string &reason) {
        results_[job % tasks_.size()].SetFailed(job / tasks_.size(), ContestantOf(job).Given, reason);
        progress_.Count(kind);
        progress_.Line(Prefix(job) + reason);
        SettledOne(job);
    }

    // One more of the job's contestant's runs settled; after the last, its
    // directory is let go.
    void SettledOne(std::size_t job) {
        const std::size_t contestant = job / tasks_.size();
        if (--unsettled_[contestant] == 0) held_.Release(contestant);
    }

    // Gets a run ready: the contestant's files of its task copied into a
    // private directory, where the checker runs; or the row that says why it
    // does not run.
    std::optional<Launch> Prepare(std::size_t job) {
        ContestantDir &contestant = contestants_[job / tasks_.size()];
        const Task &task = TaskOf(job);
        if (contestant.Problem.empty() && held_.Take(job / tasks_.size(), contestant, contestant.Problem) < 0)
            contestant.Resolved.clear();
        if (!contestant.Problem.empty()) {
            Fail(job, Failure::NoDirectory, contestant.Problem);
            return std::nullopt;
        }
        std::string directory, error;
        if (!workspace_.Copy(job, held_.Fd(job / tasks_.size()), task, directory, error)) {
            Fail(job, Failure::NotCopied, "not run: " + error);
            return std::nullopt;
        }
        return Launch{task.Checker, directory};
    }

    // The console's lines, each with the run's prefix; bytes outside
    // printable ASCII escaped.
    void LogConsole(std::size_t job, const RunEnd &end) {
        std::string console = end.Console;
        std::size_t from = 0;
        while (from < console.size()) {
            std::size_t newline = console.find('\n', from);
            std::string line = console.substr(from, newline == std::string::npos ? std::string::npos : newline - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            progress_.Line(Prefix(job) + "console: " + report::EscapeBytes(line));
            if (newline == std::string::npos) break;
            from = newline + 1;
        }
        if (end.ConsoleCut) progress_.Line(Prefix(job) + "console: (more, not kept)");
    }

    // Settles a run and removes its private copy (unless it is handed over
    // with its grade file).
    void Finished(std::size_t job, const RunEnd &end) {
        LogConsole(job, end);
        Settle(job, end);
        workspace_.Discard(job);
    }

    // A run that ended with 0 has its grade read in its private copy and,
    // once the report has accepted it, put into the contestant's directory
    // (counted once it is there); any other end leaves that directory as it
    // was.
    void Settle(std::size_t job, const RunEnd &end) {
        const Outcome outcome = Classify(end, options_.Timeout);
        const std::size_t contestant = job / tasks_.size();
        const std::string &given = ContestantOf(job).Given;
        TaskResults &results = results_[job % tasks_.size()];
        if (outcome.Kind != Failure::None) {
            results.SetFailed(contestant, given, outcome.Row);
            progress_.Count(outcome.Kind);
            progress_.Line(Prefix(job) + report::DisplayName(outcome.Row + ExitStatusNote(outcome, end)));
            SettledOne(job);
            return;
        }
        if (!results.ReadGraded(contestant, given, workspace_.RunDirectory(job))) {
            progress_.Count(Failure::NotRead);
            progress_.Line(Prefix(job) + "grade file not read: " + report::DisplayName(results.Reason(contestant)));
            SettledOne(job);
            return;
        }
        workspace_.InstallLater(job, held_.Fd(contestant), TaskOf(job).Info.GradeName);
    }

    // Counts the runs whose grade file has been put in place since the last
    // call; one that could not be has a row without a score.
    void CountInstalled() {
        for (const Installed &installed : workspace_.TakeInstalled()) {
            const std::size_t job = installed.Run;
            SettledOne(job);
            if (installed.Error.empty()) {
                progress_.Count(Failure::None);
                continue;
            }
            const std::string reason = "grade file not put in place: " + installed.Error;
            results_[job % tasks_.size()].SetFailed(job / tasks_.size(), ContestantOf(job).Given, reason);
            progress_.Count(Failure::NotPutInPlace);
            progress_.Line(Prefix(job) + report::DisplayName(reason));
        }
    }

    // " (exit status N)" after a failed run's row in the log, unless the row
    // says it already.
    static std::string ExitStatusNote(const Outcome &outcome, const RunEnd &end) {
        if (end.Ended != RunEnd::How::Exited || outcome.Kind == Failure::OtherEnd) return "";
        return " (exit status " + std::to_string(end.Status) + ")";
    }

    const Options &options_;
    std::vector<Task> tasks_;
    std::vector<ContestantDir> contestants_;
    HeldDirectories &held_;
    Workspace &workspace_;
    std::vector<std::size_t> unsettled_;  // each contestant's runs not settled yet
    std::vector<TaskResults> results_;
    Progress progress_;
};

// The test directory or contestant's directory that the resolved path is or
// lies inside, in words; an empty text when none.
std::string DirectoryAround(const std::string &resolved, const std::vector<Task> &tasks,
                            const std::vector<ContestantDir> &contestants) {
    std::vector<FileId> ids;
    for (const Task &task : tasks) ids.push_back(task.Id);
    for (const ContestantDir &c : contestants)
        if (c.Problem.empty()) ids.push_back(c.Id);
    std::size_t which = 0;
    if (!InsideAny(resolved, ids, which)) return "";
    return which < tasks.size() ? "the test directory " + tasks[which].TestDir : std::string("a contestant's directory");
}

// The CSV directory must be the organiser's: not a contestant's directory
// or inside one (a file there could be taken for a grade file), not a test
// directory or inside one.
std::string CsvPlaceComplaint(const std::string &directory, const std::vector<Task> &tasks,
                              const std::vector<ContestantDir> &contestants, std::string &resolved) {
    ContestantDir place = ResolveContestant(directory);
    if (!place.Problem.empty()) return "--csv " + directory + ": " + place.Problem;
    resolved = place.Resolved;
    const std::string inside = DirectoryAround(resolved, tasks, contestants);
    if (!inside.empty()) return "--csv " + directory + " is or lies inside " + inside + "; choose another place";
    return "";
}

// The private directory must be out of every contestant's reach and out of
// the test material: $TMPDIR naming such a place is refused.
std::string PrivatePlaceComplaint(const std::string &root, const std::vector<Task> &tasks,
                                  const std::vector<ContestantDir> &contestants) {
    const std::string inside = DirectoryAround(root, tasks, contestants);
    if (inside.empty()) return "";
    return "the private directory " + root + " lies inside " + inside + "; set TMPDIR to another place";
}

// Every task's table, and its CSV when asked; the exit status so far.
int WriteResults(Grading &grading, const std::string &csvDirectory, std::ostream &out, std::ostream &err) {
    int status = ExitAllGraded;
    for (std::size_t i = 0; i < grading.Results().size(); ++i) {
        if (i > 0) out << '\n';
        grading.Results()[i].WriteTable(out);
        if (csvDirectory.empty()) continue;
        const std::string name = grading.Tasks()[i].Section.Name + ".csv";
        std::string error;
        if (!WriteFileInOneStep(csvDirectory, name, grading.Results()[i].CsvBytes(), error)) {
            err << "grade-contest: " << report::DisplayName(csvDirectory + "/" + name) << " cannot be written: " << error
                << '\n';
            status = ExitUsage;
        }
    }
    out.flush();
    if (!out) {
        err << "grade-contest: standard output cannot be written\n";
        return ExitUsage;
    }
    return status;
}

// A setup error: its complaint, exit status 2.
int Complain(std::ostream &err, const std::string &complaint) {
    err << "grade-contest: " << report::DisplayName(complaint) << '\n';
    return ExitUsage;
}

}  // namespace

int RunContest(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err, bool errIsTerminal) {
    Options options;
    std::string complaint = ParseArguments(arguments, options);
    if (options.Help || options.Version) {
        out << (options.Help ? Usage : "grade-contest " GRADE_CONTEST_VERSION "\n");
        out.flush();
        return out ? ExitAllGraded : Complain(err, "standard output cannot be written");
    }
    if (!complaint.empty()) {
        err << "grade-contest: " << report::DisplayName(complaint) << '\n' << Usage;
        return ExitUsage;
    }

    std::vector<Task> tasks;
    for (const std::string &argument : options.Tasks) {
        std::string error;
        std::optional<Task> task = LoadTask(argument, error);
        if (!task) return Complain(err, error);
        tasks.push_back(std::move(*task));
    }
    std::vector<ContestantDir> contestants;
    contestants.reserve(options.Directories.size());
    for (const std::string &directory : options.Directories) contestants.push_back(ResolveContestant(directory));
    complaint = LayoutComplaint(tasks, contestants);
    if (!complaint.empty()) return Complain(err, complaint);
    std::string csvDirectory;
    if (options.Csv) {
        complaint = CsvPlaceComplaint(*options.Csv, tasks, contestants, csvDirectory);
        if (!complaint.empty()) return Complain(err, complaint);
    }

    HeldDirectories held;
    complaint = held.Check(contestants);
    if (!complaint.empty()) return Complain(err, complaint);
    Workspace workspace;
    std::string error;
    if (!workspace.Create(tasks, options.Jobs, error)) return Complain(err, error);
    complaint = PrivatePlaceComplaint(workspace.Root(), tasks, contestants);
    if (!complaint.empty()) return Complain(err, complaint);

    Grading grading(options, std::move(tasks), std::move(contestants), held, workspace, err, errIsTerminal);
    const bool whole = grading.RunAll();
    grading.Summary(!whole);
    if (!whole) return ExitInterrupted;
    int status = WriteResults(grading, csvDirectory, out, err);
    if (status == ExitAllGraded && grading.Failed() > 0) status = ExitSomeFailed;
    return status;
}

}  // namespace contest
