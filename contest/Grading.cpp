#include "contest/Grading.h"

#include <limits>
#include <sstream>

#include "contest/Command.h"
#include "contest/Writer.h"
#include "report/DisplayText.h"
#include "report/Messages.h"

namespace contest {

Grading::Grading(const Options &options, std::vector<TaskSetup> tasks, std::vector<ContestantDir> contestants,
                 HeldDirectories &held, Workspace &workspace, std::ostream &err, bool terminal)
    : options_(options), tasks_(std::move(tasks)), contestants_(std::move(contestants)), held_(held),
      workspace_(workspace), unsettled_(contestants_.size(), tasks_.size()),
      progress_(err, terminal, tasks_.size() * contestants_.size()) {
    results_.reserve(tasks_.size());
    for (const TaskSetup &task : tasks_) results_.emplace_back(task, contestants_.size());
}

// Runs every job; returns true unless interrupted.
bool Grading::RunAll() {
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

// "alice ABC: " in front of each log line of a run.
std::string Grading::Prefix(std::size_t job) const {
    return report::DisplayName(ContestantOf(job).Given) + " " + report::DisplayName(TaskOf(job).Section.Name) + ": ";
}

// A row without a score for a job that never ran.
void Grading::Fail(std::size_t job, Failure kind, const std::string &reason) {
    results_[job % tasks_.size()].SetFailed(job / tasks_.size(), ContestantOf(job).Given, reason);
    progress_.Count(kind);
    progress_.Line(Prefix(job) + reason);
    SettledOne(job);
}

// One more of the job's contestant's runs settled; after the last, its
// directory is let go.
void Grading::SettledOne(std::size_t job) {
    const std::size_t contestant = job / tasks_.size();
    if (--unsettled_[contestant] == 0) held_.Release(contestant);
}

// Gets a run ready: the contestant's files of its task copied into a
// private directory, where the checker runs; or the row that says why it
// does not run.
std::optional<Launch> Grading::Prepare(std::size_t job) {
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
void Grading::LogConsole(std::size_t job, const RunEnd &end) {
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
void Grading::Finished(std::size_t job, const RunEnd &end) {
    LogConsole(job, end);
    Settle(job, end);
    workspace_.Discard(job);
}

// A run that ended with 0 has its grade read in its private copy and,
// once the report has accepted it, put into the contestant's directory
// (counted once it is there); any other end leaves that directory as it
// was.
void Grading::Settle(std::size_t job, const RunEnd &end) {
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
void Grading::CountInstalled() {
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

}  // namespace contest
