/*
 * Runs a whole contest from one command line. RunContest parses the options, loads tasks and
 * contestants, makes a scratch directory and hands everything to Contest, whose worker threads
 * take jobs (one task of one contestant) from a shared counter. A job copies the program into the
 * worker's own scratch slot, runs it on each test in turn, puts the output and time file into the
 * contestant's directory and writes one record for the task. Workers share the progress object and
 * the interrupt flag, while each has its own slot and control groups. The scratch directory must
 * outlive the workers and is removed after them.
 */
#include "runner/Command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "contest/Held.h"
#include "contest/Layout.h"
#include "report/CheckerContract.h"
#include "report/Messages.h"
#include "runner/Cgroups.h"
#include "runner/Execution.h"
#include "runner/Options.h"
#include "runner/ProgramFile.h"
#include "runner/Progress.h"
#include "runner/Record.h"
#include "runner/Replace.h"
#include "runner/Sandbox.h"
#include "runner/TimeFile.h"

#ifndef RUN_CONTEST_VERSION
// This must stay a string literal, because RunContest joins it to its neighbours by literal
// concatenation when it prints the version.
#define RUN_CONTEST_VERSION "unknown"
#endif

namespace runner {

namespace {

namespace fs = std::filesystem;

// The user and group runs start as when run-contest runs as root: nobody.
constexpr int NobodyId = 65534;

// The id runs start as (-1: run-contest's own).
int RunAsId() { return geteuid() == 0 ? NobodyId : -1; }

// Gives a directory of run-contest's own to the user runs start as.
bool GiveToRuns(const std::string &path) {
    // Without root there is no other user to give the directory to, so this succeeds without a
    // chown. As root, both owner and group become 65534.
    const int id = RunAsId();
    return id < 0 || chown(path.c_str(), static_cast<uid_t>(id), static_cast<gid_t>(id)) == 0;
}

// A sealed copy in memory of the file at path, for a run's standard input:
// a program that opens its standard input again (through /proc) reaches
// only this run's copy, which nothing can change; -1 when it cannot be made.
int SealedCopy(const std::string &path) {
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return -1;
    // MFD_ALLOW_SEALING is needed here: without it a memfd starts out sealed against further seals
    // and the fcntl below would fail.
    int copy = memfd_create("input", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    // The starting value 1 only lets the loop begin; -1 skips it when the memfd could not be made.
    ssize_t sent = copy < 0 ? -1 : 1;
    while (sent > 0) {
        // With a null offset sendfile moves the file position of in, so each call goes on where
        // the last one stopped. It returns 0 at the end of the file, which ends the loop as
        // success; a call cut short by a signal is set back to 1 and tried again.
        sent = sendfile(copy, in, nullptr, 1 << 30);
        if (sent < 0 && errno == EINTR) sent = 1;
    }
    close(in);
    // The copying leaves the position at the end, and whoever inherits the descriptor shares that
    // position, so it is rewound or the program would read an empty input. Sealing comes last
    // because F_SEAL_WRITE forbids the copying itself. If any step fails the descriptor is closed
    // here, so the caller owns one only when the result is not negative.
    if (copy >= 0 && (sent < 0 || lseek(copy, 0, SEEK_SET) != 0 ||
                      fcntl(copy, F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0)) {
        close(copy);
        copy = -1;
    }
    return copy;
}

// Set by the interrupt's handler, polled by every run.
std::atomic<bool> InterruptFlag{false};

// Does nothing but set the flag, since little else may be done in a signal handler; the workers
// see it at their next poll.
extern "C" void OnInterrupt(int) { InterruptFlag.store(true); }

// Sends the interrupts to OnInterrupt, unless one is ignored (nohup, a
// background job) and so stays; a closed output is a failed write.
void InstallInterruptHandlers() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        sigaction(signal, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets many interrupted system calls resume by themselves, so an interrupt is
        // noticed through the flag and not through EINTR at arbitrary places.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

// The guard's path: beside run-contest, or in the kit's libexec directory.
std::string FindGuard() {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "";
    const std::string dir = fs::path(std::string(self, static_cast<std::size_t>(length))).parent_path().string();
    for (const std::string &candidate : {dir + "/run-contest-guard", dir + "/../libexec/contest-checker/run-contest-guard"})
        if (access(candidate.c_str(), X_OK) == 0) return fs::weakly_canonical(candidate).string();
    return "";
}

// The first bytes of a file (standard error of a run).
std::string Head(const std::string &path, std::size_t bytes) {
    // A file that cannot be opened gives the same empty text as an empty one. There is one read,
    // so the result may be shorter than asked and is cut to what came.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string head(bytes, '\0');
    const ssize_t got = read(fd, head.data(), bytes);
    close(fd);
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return head;
}

// The kind a run counts as in the summary.
Kind KindOf(const RunResult &r) {
    // The limit that was hit is looked at before the way the run ended: a run ended by a signal
    // because of its time limit counts as Time, not as Crashed. Only a run with Cause::None is
    // sorted by its end.
    switch (r.Why) {
    case Cause::Time: return Kind::Time;
    case Cause::Memory: return Kind::Memory;
    case Cause::Output: return Kind::Output;
    case Cause::Processes: return Kind::Processes;
    case Cause::None: break;
    }
    switch (r.Ended) {
    case RunResult::End::Exited: return r.Status == 0 ? Kind::EndedWithZero : Kind::OtherExit;
    case RunResult::End::Signalled: return Kind::Crashed;
    case RunResult::End::Lost: return Kind::Crashed;
    case RunResult::End::NotStarted:
    case RunResult::End::Interrupted: return Kind::NotRun;
    }
    return Kind::NotRun;
}

// The whole run of a contest, once the command line has been taken.
class Contest {
public:
    Contest(const Options &options, std::vector<contest::TaskSetup> tasks, std::vector<contest::ContestantDir> contestants,
            std::string bwrap, std::string guard, std::string scratch, CgroupHost cgroups, std::ostream &err,
            bool terminal)
        : options_(options), tasks_(std::move(tasks)), contestants_(std::move(contestants)), bwrap_(std::move(bwrap)),
          guard_(std::move(guard)), scratch_(std::move(scratch)), cgroups_(std::move(cgroups)),
          progress_(err, terminal, TotalRuns()) {
        // The options hold MiB and the limits bytes, so 256 becomes 268435456, and 0 stays 0.
        // TimeSeconds is not set here, because it depends on the task; RunTest fills it in its own
        // copy.
        limits_.WallTime = options.WallTime;
        limits_.MemoryBytes = options.MemoryMib << 20;
        limits_.OutputBytes = options.OutputMib << 20;
        limits_.Processes = options.Processes;
    }

    // Runs every job on options.Jobs threads; true unless interrupted.
    bool RunAll() {
        std::vector<std::thread> workers;
        const std::size_t jobs = tasks_.size() * contestants_.size();
        // No more threads than jobs are started, and never more than options.Jobs, which is also
        // the number of slot directories MakeScratch made; worker w relies on slot w being there.
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(options_.Jobs), jobs);
        for (std::size_t w = 0; w < count; ++w)
            workers.emplace_back([this, w, jobs] {
                RunCgroup cgroup;
                std::string error;
                // The process id and worker number keep group names apart between workers and
                // between processes.
                const std::string group = "run-contest." + std::to_string(getpid()) + "." + std::to_string(w);
                // With no hierarchy found, made is true and cgroup stays empty, so jobs still run
                // under the resource limits. Where there are groups, the process limit is raised
                // by SandboxProcesses, as the sandbox's own processes are counted in the same
                // group.
                const bool made = !cgroups_.Any() || cgroup.Make(cgroups_, group, limits_.MemoryBytes,
                                                                 limits_.Processes + SandboxProcesses, error);
                if (!made) progress_.Line("run-contest: no control group: " + report::DisplayName(error));
                // fetch_add gives each job number to one worker only. The counter may run past
                // jobs, which just ends the loops. Once the interrupt flag is set, a worker drops
                // the number it has just taken and stops.
                for (std::size_t job; (job = next_.fetch_add(1)) < jobs && !InterruptFlag.load();) {
                    if (made) RunJob(job, w, cgroup);
                    else Skip(job);
                }
            });
        // The threads use this object's members, so all must be joined before RunAll returns.
        for (std::thread &worker : workers) worker.join();
        return !InterruptFlag.load();
    }

    void Summary(bool interrupted) {
        std::string how = options_.NoSandbox ? "NOT in a sandbox (--no-sandbox): the limits only"
                                             : "each run in a sandbox (" + bwrap_ + ")";
        how += "; limits from " + cgroups_.Describe() + (cgroups_.Any() ? " and resource limits" : ": resource limits only");
        progress_.Summary(tasks_.size(), contestants_.size(), interrupted, how);
    }
    std::size_t Failed() const { return progress_.Failed(); }

private:
    // Tests of all tasks times contestants: tasks with 3 and 5 tests and 4 contestants give 32.
    // The constructor calls this while still initialising members, so it may use only tasks_ and
    // contestants_.
    std::size_t TotalRuns() const {
        std::size_t tests = 0;
        for (const contest::TaskSetup &task : tasks_) tests += static_cast<std::size_t>(task.Section.Tests);
        return tests * contestants_.size();
    }

    // "alice ABC: " or "alice ABC test 2: " in front of a log line.
    std::string Prefix(const contest::ContestantDir &c, const contest::TaskSetup &t, int test = 0) const {
        return report::DisplayName(c.Given) + " " + report::DisplayName(t.Section.Name) +
               (test > 0 ? " test " + std::to_string(test) : "") + ": ";
    }

    // Removes test n's output and time file, so that no planted or old file
    // is graded for a program that could not run.
    void RemoveTestFiles(int directoryFd, const contest::TaskSetup &task) const {
        for (int test = 1; test <= task.Section.Tests; ++test)
            for (const char *kind : {OutputExtension, TimeExtension})
                unlinkat(directoryFd, (task.Section.Name + kind + TestSuffix(test)).c_str(), 0);
    }

    // A job whose worker has no control groups: not run.
    void Skip(std::size_t job) {
        // Counts all the tests of the job's task at once, so that the totals still add up to
        // TotalRuns.
        progress_.Count(Kind::NotRun, static_cast<std::size_t>(tasks_[job % tasks_.size()].Section.Tests));
    }

    // The record of a task whose program cannot run: every test not started.
    void WriteNotStartedRecord(int directoryFd, const contest::TaskSetup &task, const contest::ContestantDir &contestant) {
        std::vector<TestRecord> records(static_cast<std::size_t>(task.Section.Tests));
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].Test = static_cast<int>(i) + 1;
            // Ran is true although nothing ran: the test was dealt with and its result is
            // NotStarted. A test left out after an interrupt has Ran false instead.
            records[i].Ran = true;
            records[i].Result.Ended = RunResult::End::NotStarted;
        }
        std::string error;
        if (!ReplaceWithBytes(directoryFd, task.Section.Name + ".run", RecordText(records), Sync::Yes, error))
            progress_.Line(Prefix(contestant, task) + "the record not written: " + report::DisplayName(error));
    }

    // One task of one contestant: every test of it in turn, on worker w.
    void RunJob(std::size_t job, std::size_t w, RunCgroup &cgroup) {
        // A job number holds both indexes, the task changing fastest. With 3 tasks, job 4 is task
        // 4 % 3 = 1 of contestant 4 / 3 = 1.
        const contest::TaskSetup &task = tasks_[job % tasks_.size()];
        const contest::ContestantDir &contestant = contestants_[job / tasks_.size()];
        const std::size_t tests = static_cast<std::size_t>(task.Section.Tests);
        if (!contestant.Problem.empty()) {
            progress_.Line(Prefix(contestant, task) + contestant.Problem);
            progress_.Count(Kind::NotRun, tests);
            return;
        }
        std::string problem;
        const int directoryFd = contest::OpenContestantDirectory(contestant, problem);
        if (directoryFd < 0) {
            progress_.Line(Prefix(contestant, task) + problem);
            progress_.Count(Kind::NotRun, tests);
            return;
        }
        const std::string programName = task.Section.Name + ".exe";
        const std::string slot = scratch_ + "/" + std::to_string(w);
        const std::string program = slot + "/program";
        // The program is taken once per job into the worker's slot, and every test of the task
        // then runs that same copy.
        const ProgramCheck check = TakeProgram(directoryFd, programName, program, !options_.NoSandbox);
        if (check.State == ProgramState::Missing) {
            progress_.Count(Kind::NoProgram, tests);
        } else if (check.State == ProgramState::Unusable) {
            RemoveTestFiles(directoryFd, task);
            WriteNotStartedRecord(directoryFd, task, contestant);
            progress_.Line(Prefix(contestant, task) + report::DisplayName(programName) + " " + check.Problem +
                           "; its outputs and time files are removed");
            progress_.Count(Kind::BadProgram, tests);
        } else {
            RunTests(directoryFd, task, contestant, slot, program, programName, cgroup);
        }
        // Reached on every path once the directory is open, so the slot holds no program when the
        // worker takes its next job.
        unlink(program.c_str());
        close(directoryFd);
    }

    // Every test of a task whose program is ready, then its record.
    void RunTests(int directoryFd, const contest::TaskSetup &task, const contest::ContestantDir &contestant,
                  const std::string &slot, const std::string &program, const std::string &programName,
                  RunCgroup &cgroup) {
        std::vector<TestRecord> records;
        // After an interrupt the loop still goes through the remaining tests without running them,
        // so the record has an entry for every test.
        for (int test = 1; test <= task.Section.Tests; ++test) {
            TestRecord record;
            record.Test = test;
            if (!InterruptFlag.load()) RunTest(directoryFd, task, contestant, slot, program, programName, cgroup, record);
            records.push_back(record);
        }
        std::string error;
        if (!ReplaceWithBytes(directoryFd, task.Section.Name + ".run", RecordText(records), Sync::Yes, error))
            progress_.Line(Prefix(contestant, task) + "the record not written: " + report::DisplayName(error));
        // RunTest replaces outputs and time files with Sync::No; the directory is flushed once per
        // task here instead of once per test.
        fsync(directoryFd);
    }

    // Why a run is worth a log line, or "".
    static std::string Notable(const RunResult &r) {
        // A limit and an ending are joined, as in a limit's name followed by " limit, signal 9".
        // Lost and NotStarted assign instead of appending, so their text replaces whatever stood
        // before.
        std::string why;
        if (r.Why != Cause::None) why = std::string(CauseName(r.Why)) + " limit";
        if (r.Ended == RunResult::End::Signalled) why += (why.empty() ? "" : ", ") + std::string("signal ") + std::to_string(r.Signal);
        if (r.Ended == RunResult::End::Exited && r.Status != 0) why += (why.empty() ? "" : ", ") + std::string("exit status ") + std::to_string(r.Status);
        if (r.Ended == RunResult::End::Lost) why = "the run's guard gave no report (ended by the program?)";
        if (r.Ended == RunResult::End::NotStarted)
            why = std::string("could not be started: ") + (r.StartError ? std::strerror(r.StartError) : "the sandbox failed");
        return why;
    }

    void RunTest(int directoryFd, const contest::TaskSetup &task, const contest::ContestantDir &contestant,
                 const std::string &slot, const std::string &program, const std::string &programName, RunCgroup &cgroup,
                 TestRecord &record) {
        // A copy for each test, since limits_ is shared by all workers. A task without a positive
        // time limit gets 1 second.
        Limits limits = limits_;
        limits.TimeSeconds = task.Section.TimeLimit > 0 ? task.Section.TimeLimit : 1;
        const char suffix = TestSuffix(record.Test);
        const std::string input = task.TestDir + "/" + task.Section.Name + InputExtension + suffix;
        const std::string work = slot + "/work";
        std::error_code ignored;
        // The working directory is made afresh for each test, so files left by one test are not
        // seen by the next.
        fs::remove_all(work, ignored);
        std::string error;
        // The program gets copies of the input, never the test directory's
        // file: a descriptor of it could be opened again through /proc.
        const int inputCopy = options_.InputName.empty() ? SealedCopy(input) : -1;
        // The order matters: the directory must exist before it is given away or the input copied
        // into it. With an input name set, the file goes into the directory under that name and no
        // sealed copy is made. On failure the record keeps Ran false.
        if (mkdir(work.c_str(), 0700) != 0 || !GiveToRuns(work) || (options_.InputName.empty() && inputCopy < 0) ||
            (!options_.InputName.empty() && !fs::copy_file(input, work + "/" + options_.InputName, ignored))) {
            if (inputCopy >= 0) close(inputCopy);
            progress_.Line(Prefix(contestant, task, record.Test) + "the working directory cannot be made");
            progress_.Count(Kind::NotRun);
            return;
        }
        RunCommand command;
        if (!options_.NoSandbox) command.Words = SandboxCommand(bwrap_, guard_, program, programName, work);
        // In the sandbox the guard, program and directory are named by their paths as seen inside
        // it; without it they are the host's own paths and Words stays empty.
        command.Guard = options_.NoSandbox ? guard_ : GuardInside;
        command.Program = options_.NoSandbox ? program : ProgramInside(programName);
        command.Directory = options_.NoSandbox ? work : "/";
        command.Input = "/dev/null";
        command.InputFd = inputCopy;
        command.Uid = command.Gid = RunAsId();
        // These two files lie beside the working directory, not in it, so clearing that directory
        // does not touch them. The first is what gets graded when no output name is set.
        command.Output = slot + "/stdout";
        command.Error = slot + "/stderr";
        if (!cgroup.Begin()) {
            if (inputCopy >= 0) close(inputCopy);
            progress_.Line(Prefix(contestant, task, record.Test) + "the run's control group cannot be made again");
            progress_.Count(Kind::NotRun);
            return;
        }
        record.Result = RunOnce(command, limits, cgroup, InterruptFlag);
        // The sealed copy still belongs to this function after the run, so it is closed here, as
        // on the early returns above.
        if (inputCopy >= 0) close(inputCopy);
        record.Ran = true;
        record.Stderr = Head(command.Error, StderrBytes);
        const RunResult &r = record.Result;
        // An interrupted run says nothing about the program: it is not counted, and the
        // contestant's output and time file are left as they were.
        if (r.Ended == RunResult::End::Interrupted) {
            record.Ran = false;
            return;
        }
        const std::int64_t measured = options_.WallTime ? r.WallMicroseconds : r.CpuMicroseconds;
        record.Ticks = TicksOf(measured);
        std::int32_t second = 0;
        // The measured time alone could look like a pass: a program that sleeps until it is
        // stopped may have used 0.2 s of CPU under a 1 s limit. The ticks are therefore raised to
        // at least TicksAbove of the limit, and the time file's second value becomes -1.
        if (r.EndedAtLimit || r.Ended == RunResult::End::Lost) {
            record.Ticks = std::max(record.Ticks, TicksAbove(limits.TimeSeconds));
            second = -1;
        }
        const std::string outputName = task.Section.Name + OutputExtension + suffix;
        const std::string timeName = task.Section.Name + TimeExtension + suffix;
        const std::string source = options_.OutputName.empty() ? command.Output : work + "/" + options_.OutputName;
        bool written = true;
        if (r.Ended == RunResult::End::NotStarted) {
            unlinkat(directoryFd, outputName.c_str(), 0);
            unlinkat(directoryFd, timeName.c_str(), 0);
        } else {
            struct stat info {};
            // lstat does not follow links, so a symbolic link left under the output name is not
            // taken as output. When there is no regular file, an older output is removed, but the
            // time file is still written.
            if (lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                unlinkat(directoryFd, outputName.c_str(), 0);
            else
                written = ReplaceWithFile(directoryFd, outputName, source, limits.OutputBytes, Sync::No, error);
            // The time file is written only after the output step succeeded, so a failed
            // replacement gets no new time beside it.
            written = written &&
                      ReplaceWithBytes(directoryFd, timeName, TimeFileBytes(record.Ticks, second), Sync::No, error);
        }
        Kind kind = KindOf(r);
        std::string notable = Notable(r);
        // For a run that did not start, standard error may tell why; only its first line is added,
        // or all of it when it has no line end.
        if (r.Ended == RunResult::End::NotStarted && !record.Stderr.empty())
            notable += ": " + record.Stderr.substr(0, record.Stderr.find('\n'));
        // A result that could not be stored counts as not run, whatever the program did, and the
        // reason replaces the earlier text.
        if (!written) {
            kind = Kind::NotRun;
            notable = "files not written: " + error;
        }
        if (!notable.empty()) progress_.Line(Prefix(contestant, task, record.Test) + report::DisplayName(notable));
        progress_.Count(kind);
        progress_.Tick();
    }

    // Held by reference, so the options must outlive this object.
    const Options &options_;
    std::vector<contest::TaskSetup> tasks_;
    std::vector<contest::ContestantDir> contestants_;
    std::string bwrap_, guard_, scratch_;
    CgroupHost cgroups_;
    Limits limits_;
    // Must stay declared after tasks_ and contestants_: members are initialised in declaration
    // order, and TotalRuns reads both to set this one up.
    Progress progress_;
    std::atomic<std::size_t> next_{0};
};

// Gives back the usage status so that a caller can complain and return in one statement.
int Complain(std::ostream &err, const std::string &complaint) {
    err << "run-contest: " << report::DisplayName(complaint) << '\n';
    return ExitUsage;
}

// The scratch directory of this run, made private; removed at the end.
std::string MakeScratch(int workers, std::string &error) {
    // TMPDIR is used only when it is an absolute path; unset, empty or relative values fall back
    // to /tmp.
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/run-contest-XXXXXX";
    // mkdtemp replaces the X's in pattern itself, so from here on pattern is the real path. The
    // directory has mode 0700, so the user runs start as must own it to reach anything below,
    // hence the change of owner next.
    if (!mkdtemp(pattern.data())) {
        error = pattern + ": " + std::strerror(errno);
        return "";
    }
    if (!GiveToRuns(pattern)) {
        error = pattern + ": " + std::strerror(errno);
        return "";
    }
    // The subdirectories are named 0 to workers - 1, the names RunJob builds from its worker
    // number.
    for (int w = 0; w < workers; ++w)
        if (mkdir((pattern + "/" + std::to_string(w)).c_str(), 0700) != 0 || !GiveToRuns(pattern + "/" + std::to_string(w))) {
            error = pattern + ": " + std::strerror(errno);
            return "";
        }
    return pattern;
}

}  // namespace

// The checks come in order of cost: options, tools, tasks and layout are settled before the
// scratch directory is made, so a usage error found by them leaves nothing to clean up.
int RunContest(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err, bool errIsTerminal) {
    Options options;
    std::string complaint = ParseArguments(arguments, options);
    // Looked at before the complaint, so help or version is printed even when parsing also found
    // something wrong.
    if (options.Help || options.Version) {
        out << (options.Help ? Usage : "run-contest " RUN_CONTEST_VERSION "\n");
        out.flush();
        // The stream is tested after the flush, because a full disk or closed output may show only
        // then.
        return out ? ExitAllRan : Complain(err, "standard output cannot be written");
    }
    if (!complaint.empty()) {
        err << "run-contest: " << report::DisplayName(complaint) << '\n' << Usage;
        return ExitUsage;
    }
    std::string bwrap;
    if (!options.NoSandbox) {
        bwrap = FindBwrap();
        if (bwrap.empty())
            return Complain(err, std::string("bwrap is not on the PATH: install the package ") + SandboxPackage +
                                     " (or, for programs you trust, --no-sandbox)");
    }
    // Needed without the sandbox too, since the guard starts the program in both cases.
    const std::string guard = FindGuard();
    if (guard.empty()) return Complain(err, "run-contest-guard is not beside run-contest");

    std::vector<contest::TaskSetup> tasks;
    for (const std::string &argument : options.Tasks) {
        std::string error;
        std::optional<contest::TaskSetup> task = contest::LoadTask(argument, error);
        if (!task) return Complain(err, error);
        tasks.push_back(std::move(*task));
    }
    std::vector<contest::ContestantDir> contestants;
    for (std::size_t i = 0; i < options.Directories.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(options.Shards)) == options.Shard - 1)
            contestants.push_back(contest::ResolveContestant(options.Directories[i]));
    complaint = contest::LayoutComplaint(tasks, contestants);
    if (!complaint.empty()) return Complain(err, complaint);

    std::string error;
    const std::string scratch = MakeScratch(options.Jobs, error);
    if (scratch.empty()) return Complain(err, "no scratch directory: " + error);
    InstallInterruptHandlers();
    bool whole = false;
    std::size_t failed = 0;
    {
        // The inner block ends the object's life before the scratch directory is removed below.
        Contest contest(options, std::move(tasks), std::move(contestants), bwrap, guard, scratch, FindCgroups(), err,
                        errIsTerminal);
        whole = contest.RunAll();
        contest.Summary(!whole);
        failed = contest.Failed();
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    // An interrupt outranks failed runs, so the status is ExitInterrupted even when some runs had
    // failed as well.
    if (!whole) return ExitInterrupted;
    return failed > 0 ? ExitSomeNotRun : ExitAllRan;
}

}  // namespace runner
