#include "contest/Command.h"

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "contest/Held.h"
#include "contest/Layout.h"
#include "contest/MaterialCheck.h"
#include "contest/Outcome.h"
#include "contest/Progress.h"
#include "contest/Results.h"
#include "contest/Runner.h"
#include "contest/Standings.h"
#include "contest/Workspace.h"
#include "contest/Writer.h"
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
enum class Takes { Task, Contestants, List, List0, Jobs, Timeout, Csv, Json, Html, Reference };
// The names of the options that take a value.
const std::map<std::string, Takes> &ValueOptions() {
    static const std::map<std::string, Takes> names = {
        {"-t", Takes::Task},     {"--task", Takes::Task},   {"-C", Takes::Contestants}, {"--contestants", Takes::Contestants},
        {"-l", Takes::List},     {"--list", Takes::List},   {"-0", Takes::List0},       {"--list0", Takes::List0},
        {"-j", Takes::Jobs},     {"--jobs", Takes::Jobs},   {"--timeout", Takes::Timeout}, {"--csv", Takes::Csv},
        {"--json", Takes::Json}, {"--html", Takes::Html}, {"--reference", Takes::Reference}};
    return names;
}

// Takes one option's value; returns a complaint or an empty text.
std::string TakeValue(Takes what, const std::string &name, const std::string &value, Options &options) {
    std::string error;
    const std::size_t directoriesBefore = options.Directories.size();
    switch (what) {
    case Takes::Task: options.Tasks.push_back(value); break;
    case Takes::Contestants:
        if (!ListSubdirectories(value, options.Directories, error)) return error;
        if (options.Directories.size() == directoriesBefore)
            options.EmptySource = name + " " + value +
                                  " holds no contestant directory (links and names beginning with a dot are left out)";
        break;
    case Takes::List:
    case Takes::List0:
        if (!ReadDirectoryList(value, what == Takes::List ? '\n' : '\0', options.Directories, error)) return error;
        if (options.Directories.size() == directoriesBefore) options.EmptySource = name + " " + value + " names no directory";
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
    case Takes::Json:
    case Takes::Html:
    case Takes::Reference: {
        std::optional<std::string> &place =
            what == Takes::Json ? options.Json : what == Takes::Html ? options.Html : options.Reference;
        if (place) return name + " given twice";
        place = value;
        break;
    }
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
        if (argument == "--check" || argument == "--lf-ok") {
            (argument == "--check" ? options.Check : options.LfOk) = true;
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
    if (options.Check) {
        if (!options.Directories.empty())
            return "--check takes no contestant directory (--reference=DIR names a reference solution's)";
        if (options.Csv || options.Json || options.Html) return "--check writes no results (no --csv, --json or --html)";
        if (options.Reference) options.Directories.push_back(*options.Reference);
    } else if (options.Reference) {
        return "--reference goes with --check";
    } else if (options.Directories.empty()) {
        return options.EmptySource.empty() ? "no contestant directory given" : options.EmptySource;
    }
    if (options.Jobs == 0) options.Jobs = ProcessorCount();
    return "";
}

// The whole grading, once the command line has been taken.
class Grading {
public:
    Grading(const Options &options, std::vector<TaskSetup> tasks, std::vector<ContestantDir> contestants,
            HeldDirectories &held, Workspace &workspace, std::ostream &err, bool terminal)
        : options_(options), tasks_(std::move(tasks)), contestants_(std::move(contestants)), held_(held),
          workspace_(workspace), unsettled_(contestants_.size(), tasks_.size()),
          progress_(err, terminal, tasks_.size() * contestants_.size()) {
        results_.reserve(tasks_.size());
        for (const TaskSetup &task : tasks_) results_.emplace_back(task, contestants_.size());
    }

    // Runs every job; returns true unless interrupted.
    bool RunAll() {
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
    void NoteTestMaterial(std::size_t runs) { progress_.NoteTestMaterial(runs); }
    std::size_t Failed() const { return progress_.Failed(); }
    std::vector<TaskResults> &Results() { return results_; }
    const std::vector<TaskSetup> &Tasks() const { return tasks_; }

private:
    // Job j is task j % T of contestant j / T: a contestant's tasks in turn.
    const TaskSetup &TaskOf(std::size_t job) const { return tasks_[job % tasks_.size()]; }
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
        const TaskSetup &task = TaskOf(job);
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
        const Outcome outcome = ClassifyRunEnd(end, options_.Timeout);
        const std::size_t contestant = job / tasks_.size();
        const std::string &given = ContestantOf(job).Given;
        TaskResults &results = results_[job % tasks_.size()];
        if (outcome.Kind != Failure::None) {
            results.SetFailed(contestant, given, outcome.Row);
            progress_.Count(outcome.Kind);
            progress_.Line(Prefix(job) + report::DisplayName(outcome.Log));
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

    const Options &options_;
    std::vector<TaskSetup> tasks_;
    std::vector<ContestantDir> contestants_;
    HeldDirectories &held_;
    Workspace &workspace_;
    std::vector<std::size_t> unsettled_;  // each contestant's runs not settled yet
    std::vector<TaskResults> results_;
    Progress progress_;
};

// The test directory or contestant's directory that the resolved path is or
// lies inside, in words; an empty text when none.
std::string DirectoryAround(const std::string &resolved, const std::vector<TaskSetup> &tasks,
                            const std::vector<ContestantDir> &contestants) {
    std::vector<FileId> ids;
    for (const TaskSetup &task : tasks) ids.push_back(task.Id);
    for (const ContestantDir &c : contestants)
        if (c.Problem.empty()) ids.push_back(c.Id);
    std::size_t which = 0;
    if (!InsideAny(resolved, ids, which)) return "";
    return which < tasks.size() ? "the test directory " + tasks[which].TestDir : std::string("a contestant's directory");
}

// The CSV directory must be the organiser's: not a contestant's directory
// or inside one (a file there could be taken for a grade file), not a test
// directory or inside one.
std::string CsvPlaceComplaint(const std::string &directory, const std::vector<TaskSetup> &tasks,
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
std::string PrivatePlaceComplaint(const std::string &root, const std::vector<TaskSetup> &tasks,
                                  const std::vector<ContestantDir> &contestants) {
    const std::string inside = DirectoryAround(root, tasks, contestants);
    if (inside.empty()) return "";
    return "the private directory " + root + " lies inside " + inside + "; set TMPDIR to another place";
}

// Bytes of log lines queued for standard error at most (see Writer.h).
constexpr std::size_t LogBound = 1 << 20;
// How long the log's lines get to reach a standard error that does not take
// them, before the tables go out and after the interrupt.
constexpr auto LogGrace = std::chrono::seconds(1);

// Every task's table, its CSV when asked, and (unless only the material is
// checked) the standings with their files; the exit status so far. The
// files are made whole under temporary names first, then the tables
// written, and only then are the files put under their names: an interrupt
// before that (a standard output that does not take the tables, a slow
// disk) leaves no results file, and the status is 130.
int WriteResults(Grading &grading, const Publication &where, bool standings, std::ostream &out, std::ostream &err) {
    int status = ExitAllGraded;
    std::ostringstream tables;
    std::vector<ResultFile> files;
    for (std::size_t i = 0; i < grading.Results().size(); ++i) {
        if (i > 0) tables << '\n';
        grading.Results()[i].WriteTable(tables);
        if (!where.CsvDirectory.empty())
            files.push_back({where.CsvDirectory, grading.Tasks()[i].Section.Name + ".csv", grading.Results()[i].CsvBytes()});
    }
    if (standings) ComposeStandings(grading.Results(), grading.Tasks(), where, tables, files);
    std::vector<StagedFile> staged;
    for (const ResultFile &result : files) {
        if (Interrupted()) break;
        std::string error;
        StagedFile file;
        if (StageFile(result.Directory, result.Name, result.Bytes, file, error)) {
            staged.push_back(file);
        } else {
            err << "grade-contest: " << report::DisplayName(result.Directory + "/" + result.Name)
                << " cannot be written: " << error << '\n' << std::flush;
            status = ExitUsage;
        }
    }
    Writer output(out, std::numeric_limits<std::size_t>::max(), "lines");
    output.Stream() << tables.str();
    const bool written = !Interrupted() && output.Drain([] { return Interrupted(); });
    if (!written || Interrupted()) {
        for (const StagedFile &file : staged) DiscardFile(file);
        return ExitInterrupted;
    }
    for (const StagedFile &file : staged) {
        std::string error;
        if (!CommitFile(file, error)) {
            err << "grade-contest: " << report::DisplayName(file.Target) << " cannot be written: " << error << '\n'
                << std::flush;
            status = ExitUsage;
        }
    }
    if (output.Failed()) {
        err << "grade-contest: standard output cannot be written\n" << std::flush;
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

    std::vector<TaskSetup> tasks;
    for (const std::string &argument : options.Tasks) {
        std::string error;
        std::optional<TaskSetup> task = LoadTask(argument, error);
        if (!task) return Complain(err, error + ContestFileLineEndNote(argument));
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

    Publication publication;
    publication.CsvDirectory = csvDirectory;
    if (options.Json)
        complaint = OutputFileComplaint("--json", *options.Json, tasks, contestants, publication.JsonDirectory,
                                        publication.JsonName);
    if (complaint.empty() && options.Html)
        complaint = OutputFileComplaint("--html", *options.Html, tasks, contestants, publication.HtmlDirectory,
                                        publication.HtmlName);
    if (!complaint.empty()) return Complain(err, complaint);
    if (int refused = CheckTestMaterial(tasks, options.LfOk, options.Check, out, err)) return refused;
    if (options.Check && !options.Reference) {
        out.flush();
        return out ? ExitAllGraded : Complain(err, "standard output cannot be written");
    }

    complaint = InstallSignalHandlers();
    if (!complaint.empty()) return Complain(err, complaint);
    const DescriptorPlan plan = PlanDescriptors(options.Jobs);
    if (!plan.Complaint.empty()) return Complain(err, plan.Complaint);
    options.Jobs = plan.Jobs;

    HeldDirectories held;
    complaint = held.Check(contestants);
    if (!complaint.empty()) return Complain(err, complaint);
    Workspace workspace;
    std::string error;
    if (!workspace.Create(tasks, options.Jobs, error)) return Complain(err, error);
    complaint = PrivatePlaceComplaint(workspace.Root(), tasks, contestants);
    if (!complaint.empty()) return Complain(err, complaint);

    // From here on nothing writes to err but the log's thread.
    Writer log(err, LogBound, "log lines");
    if (!plan.Note.empty()) log.Stream() << "grade-contest: " << plan.Note << '\n' << std::flush;
    Grading grading(options, std::move(tasks), std::move(contestants), held, workspace, log.Stream(), errIsTerminal);
    const bool whole = grading.RunAll();
    std::size_t testMaterial = 0;
    for (TaskResults &results : grading.Results()) testMaterial += CountTestMaterialRuns(results.SortedRows());
    grading.NoteTestMaterial(testMaterial);
    grading.Summary(!whole);
    // The log out first, as it was written before the tables (one file may
    // take both), unless standard error does not take it soon; after the
    // interrupt its last lines (the summary among them) get that long, and
    // only a further interrupt, one that comes while they wait, ends the
    // wait sooner.
    const auto logWait = std::chrono::steady_clock::now() + LogGrace;
    const int interruptsSoFar = Interrupts();
    log.Drain([interruptsSoFar, logWait] {
        return Interrupts() > interruptsSoFar || std::chrono::steady_clock::now() >= logWait;
    });
    if (!whole) return ExitInterrupted;
    int status = WriteResults(grading, publication, !options.Check, out, log.Stream());
    if (options.Check && status == ExitAllGraded)
        status = CheckReference(grading.Results(), grading.Tasks(), out, log.Stream());
    else if (status == ExitAllGraded && (grading.Failed() > 0 || testMaterial > 0))
        status = ExitSomeFailed;
    if (status != ExitInterrupted) log.Drain([] { return Interrupted(); });
    return status;
}

}  // namespace contest
