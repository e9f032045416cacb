#include "contest/Command.h"

#include <chrono>
#include <optional>

#include "contest/Grading.h"
#include "contest/Held.h"
#include "contest/Layout.h"
#include "contest/MaterialCheck.h"
#include "contest/Options.h"
#include "contest/Results.h"
#include "contest/Runner.h"
#include "contest/Standings.h"
#include "contest/Workspace.h"
#include "contest/Writer.h"
#include "report/DisplayText.h"

#ifndef GRADE_CONTEST_VERSION
// Must be a string literal, since RunContest joins it to the program name by literal
// concatenation.
#define GRADE_CONTEST_VERSION "unknown"
#endif

namespace contest {

namespace {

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
