#include "contest/Runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <vector>

#include "contest/Host.h"

extern char **environ;

namespace contest {

namespace {

using Clock = std::chrono::steady_clock;

// The handlers' whole state: a pipe they write a byte to, so that poll
// wakes, and the count of interrupts.
int WakePipe[2] = {-1, -1};
volatile sig_atomic_t InterruptCount = 0;

// The handler of the interrupts and of SIGCHLD: counts an interrupt and
// wakes the loop.
extern "C" void OnSignal(int signal) {
    const int saved = errno;
    if (signal != SIGCHLD) InterruptCount = InterruptCount + 1;
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(WakePipe[1], &byte, 1);
    errno = saved;
}

// Sends signal to OnSignal, unless it is ignored and is to stay so. No
// SA_RESTART: a write or wait that blocks returns at the signal.
int Handle(int signal, bool keepIgnored) {
    struct sigaction old {};
    if (int failure = host::SigAction(signal, nullptr, &old)) return failure;
    if (keepIgnored && old.sa_handler == SIG_IGN) return 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = signal == SIGCHLD ? SA_NOCLDSTOP : 0;
    return host::SigAction(signal, &action, nullptr);
}

// One running checker.
struct Slot {
    std::size_t Job = 0;
    pid_t Pid = -1;
    int Fd = -1;  // the read end of its console pipe; -1 once it has ended
    Clock::time_point Deadline;
    bool TimedOut = false;
    bool Interrupted = false;
    bool Killed = false;
    std::set<pid_t> Seen;  // every process seen below the checker
    RunEnd End;
};

// A step of starting a checker that failed: the call and its errno value.
struct StartFailure {
    std::string Step;
    int Error = 0;
};

// Starts the checker in its own process group (so that it and whatever it
// starts can be signalled together, and a Ctrl-C on the terminal reaches
// grade-contest alone), with every signal at its default action and none
// blocked, standard input from /dev/null and its console into a pipe. Every
// step is checked: a checker whose setup fails in any step is not started
// (never in another directory, never with another console).
StartFailure Start(const Launch &launch, Slot &slot) {
    int console[2];
    if (int failure = host::Pipe(console, O_CLOEXEC)) return {"pipe", failure};
    StartFailure failure;
    // Takes a step's result; true while every step has succeeded.
    auto step = [&failure](const char *name, int result) {
        if (failure.Error == 0 && result != 0) failure = {name, result};
        return failure.Error == 0;
    };
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    std::string program = launch.Program;
    char *argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    const bool actionsMade = step("posix_spawn_file_actions_init", host::FileActionsInit(actions));
    const bool attributesMade = actionsMade && step("posix_spawnattr_init", host::SpawnAttrInit(attributes));
    if (attributesMade && step("fcntl", host::SetNonBlocking(console[0])) &&
        step("posix_spawn_file_actions_addchdir_np", host::FileActionsAddChdir(actions, launch.Directory.c_str())) &&
        step("posix_spawn_file_actions_addopen", host::FileActionsAddOpen(actions, 0, "/dev/null", O_RDONLY, 0)) &&
        step("posix_spawn_file_actions_adddup2", host::FileActionsAddDup2(actions, console[1], 1)) &&
        step("posix_spawn_file_actions_adddup2", host::FileActionsAddDup2(actions, console[1], 2)) &&
        step("posix_spawnattr_setsigmask", host::SpawnAttrSetSigMask(attributes, none)) &&
        step("posix_spawnattr_setsigdefault", host::SpawnAttrSetSigDefault(attributes, all)) &&
        step("posix_spawnattr_setpgroup", host::SpawnAttrSetPgroup(attributes, 0)) &&
        step("posix_spawnattr_setflags",
             host::SpawnAttrSetFlags(attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)))
        step("", host::Spawn(pid, program.c_str(), actions, attributes, argv, environ));
    if (attributesMade) host::SpawnAttrDestroy(attributes);
    if (actionsMade) host::FileActionsDestroy(actions);
    host::Close(console[1]);
    if (failure.Error != 0) {
        host::Close(console[0]);
        return failure;
    }
    slot.Pid = pid;
    slot.Fd = console[0];
    return failure;
}

// Reads what the console pipe holds now, keeping the first bytes; closes it
// at its end.
void Drain(Slot &slot) {
    char block[4096];
    while (slot.Fd >= 0) {
        long got = host::Read(slot.Fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got <= 0) {
            host::Close(slot.Fd);
            slot.Fd = -1;
            return;
        }
        std::string &kept = slot.End.Console;
        std::size_t room = MaxConsoleBytes - kept.size();
        kept.append(block, std::min(room, static_cast<std::size_t>(got)));
        if (static_cast<std::size_t>(got) > room) slot.End.ConsoleCut = true;
    }
}

// Every process below pid, by the kernel's lists of children. A process
// found so is a child not yet reaped, so its number is not reused before it
// is signalled.
void AddSubtree(pid_t pid, std::set<pid_t> &found) {
    std::vector<pid_t> pending{pid};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        std::vector<pid_t> children;
        host::Children(parent, children);
        for (pid_t child : children)
            if (found.insert(child).second) pending.push_back(child);
    }
}

// How the run of an ended slot counts: its own end wins over grade-contest's
// kill, which counts only when the kill is what ended it.
void Settle(Slot &slot, int status) {
    RunEnd &end = slot.End;
    end.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (WIFEXITED(status))
        end.Ended = slot.Interrupted && end.Status != 0 ? RunEnd::How::Interrupted : RunEnd::How::Exited;
    else if (slot.Killed && end.Signal == SIGKILL)
        end.Ended = slot.TimedOut ? RunEnd::How::TimedOut : RunEnd::How::Interrupted;
    else if (slot.Interrupted)
        end.Ended = RunEnd::How::Interrupted;
    else
        end.Ended = RunEnd::How::Signalled;
}

// Seconds as the clock counts them.
Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// How often the processes below each running checker are looked up, so that
// one orphaned later (its parent ended, it is now grade-contest's child)
// is known as that run's.
constexpr auto LookupInterval = std::chrono::milliseconds(100);

// The running checkers and the jobs still to start; one loop waits for
// whatever happens next and settles it.
class Pool {
public:
    Pool(std::size_t count, const PoolOptions &options, const PoolCallbacks &callbacks)
        : count_(count), options_(options), callbacks_(callbacks) {}

    void Run() {
        while (true) {
            if (Interrupted()) BeginInterrupt();
            StartMore();
            if (running_.empty()) break;
            Wait();
            for (Slot &slot : running_) Drain(slot);
            // An ended child is settled first, by its own end, before any
            // limit is looked at.
            ReapEnded();
            EnforceLimits();
            LookUpDescendants();
            if (callbacks_.Tick) callbacks_.Tick();
        }
        KillOrphans();
    }

private:
    // Starts jobs until Jobs run, all have begun, or the user interrupts.
    void StartMore() {
        while (!Interrupted() && next_ < count_ && running_.size() < static_cast<std::size_t>(options_.Jobs)) {
            const std::size_t job = next_++;
            std::optional<Launch> launch = callbacks_.Prepare(job);
            if (!launch) continue;
            Slot slot;
            slot.Job = job;
            StartFailure failure = Start(*launch, slot);
            if (failure.Error != 0) {
                RunEnd end;
                end.Ended = RunEnd::How::NotStarted;
                end.StartError = failure.Error;
                end.StartStep = failure.Step;
                callbacks_.Finished(job, end);
                continue;
            }
            slot.Deadline = Clock::now() + Seconds(options_.TimeLimitSeconds);
            running_.push_back(std::move(slot));
        }
    }

    // Until a console has bytes or ends, a child ends, a signal comes or
    // the next deadline (at most a quarter of a second away). A run already
    // killed, or interrupted, has no deadline of its own any more.
    void Wait() {
        std::vector<pollfd> fds;
        fds.push_back({WakePipe[0], POLLIN, 0});
        for (const Slot &slot : running_)
            if (slot.Fd >= 0) fds.push_back({slot.Fd, POLLIN, 0});
        Clock::time_point wake = Clock::now() + std::chrono::milliseconds(250);
        for (const Slot &slot : running_)
            if (!slot.Killed && !slot.Interrupted) wake = std::min(wake, slot.Deadline);
        if (interrupted_ && !killedAll_) wake = std::min(wake, graceEnd_);
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count() + 1;
        host::Poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
        char drain[64];
        while (host::Read(WakePipe[0], drain, sizeof drain) > 0) {
        }
    }

    // The first interrupt: every running checker is interrupted, and the
    // grace period begins.
    void BeginInterrupt() {
        if (!interrupted_) {
            interrupted_ = true;
            graceEnd_ = Clock::now() + Seconds(options_.GraceSeconds);
            for (Slot &slot : running_) {
                slot.Interrupted = true;
                host::Kill(-slot.Pid, SIGINT);
            }
        }
    }

    // Kills the checkers past their time limit, and after the grace period
    // (or a second interrupt) every one still running.
    void EnforceLimits() {
        const Clock::time_point now = Clock::now();
        const bool killAll = interrupted_ && (InterruptCount > 1 || now >= graceEnd_);
        for (Slot &slot : running_) {
            if (slot.Killed) continue;
            if (!slot.Interrupted && now >= slot.Deadline) slot.TimedOut = true;
            if (slot.TimedOut || killAll) {
                KillRun(slot);
                slot.Killed = true;
            }
        }
        if (killAll) killedAll_ = true;
    }

    // Notes the processes below each running checker, now and then.
    void LookUpDescendants() {
        const Clock::time_point now = Clock::now();
        if (now - lastLookup_ < LookupInterval) return;
        lastLookup_ = now;
        for (Slot &slot : running_) AddSubtree(slot.Pid, slot.Seen);
    }

    // grade-contest's children that are no checker: processes orphaned below
    // one. Each is the run's that saw it below its checker; one that no run
    // saw (orphaned within one look-up) is counted every running run's.
    std::vector<pid_t> OrphansOf(const Slot &slot) const {
        std::vector<pid_t> children, orphans;
        host::Children(getpid(), children);
        for (pid_t child : children) {
            bool checker = false, others = false;
            for (const Slot &running : running_) {
                checker = checker || running.Pid == child;
                others = others || (&running != &slot && running.Seen.count(child) > 0);
            }
            if (!checker && (slot.Seen.count(child) > 0 || !others)) orphans.push_back(child);
        }
        return orphans;
    }

    // Kills a run's checker, its process group, every process below it and
    // its orphans with theirs, again until a pass finds none it has not
    // killed (a process may start another between a look-up and its kill).
    void KillRun(Slot &slot) {
        host::Kill(-slot.Pid, SIGKILL);
        host::Kill(slot.Pid, SIGKILL);
        std::set<pid_t> killed;
        for (int pass = 0; pass < 16; ++pass) {
            std::set<pid_t> found;
            AddSubtree(slot.Pid, found);
            for (pid_t orphan : OrphansOf(slot)) {
                found.insert(orphan);
                AddSubtree(orphan, found);
            }
            bool fresh = false;
            for (pid_t pid : found) {
                if (pid <= 0 || !killed.insert(pid).second) continue;
                host::Kill(pid, SIGKILL);
                fresh = true;
            }
            if (!fresh) return;
        }
    }

    // Each ended child: whatever it left running is killed while its own
    // process still holds the group's number, then it is reaped and its
    // console read to what it holds now (a process that kept the console
    // open is not waited for). A child that is no checker is reaped alone.
    void ReapEnded() {
        while (true) {
            siginfo_t info{};
            if (host::WaitAnyEnded(info) != 0 || info.si_pid == 0) return;
            const pid_t pid = info.si_pid;
            auto slot = std::find_if(running_.begin(), running_.end(), [&](const Slot &s) { return s.Pid == pid; });
            if (slot != running_.end()) KillRun(*slot);
            int status = 0;
            int failure = 0;
            while ((failure = host::Reap(pid, status)) == EINTR) {
            }
            if (failure != 0 || slot == running_.end()) continue;
            Drain(*slot);
            if (slot->Fd >= 0) host::Close(slot->Fd);
            Settle(*slot, status);
            const std::size_t job = slot->Job;
            RunEnd end = std::move(slot->End);
            running_.erase(slot);
            callbacks_.Finished(job, end);
        }
    }

    // Once every run has ended: whatever is left of their processes, now
    // all grade-contest's children or below them, is killed and, as far as
    // it has ended, reaped.
    void KillOrphans() {
        std::set<pid_t> killed;
        for (int pass = 0; pass < 16; ++pass) {
            std::vector<pid_t> children;
            host::Children(getpid(), children);
            std::set<pid_t> found;
            for (pid_t child : children) {
                found.insert(child);
                AddSubtree(child, found);
            }
            bool fresh = false;
            for (pid_t pid : found)
                if (pid > 0 && killed.insert(pid).second) {
                    host::Kill(pid, SIGKILL);
                    fresh = true;
                }
            if (!fresh) break;
        }
        ReapEnded();
    }

    std::size_t count_;
    const PoolOptions &options_;
    const PoolCallbacks &callbacks_;
    std::size_t next_ = 0;
    std::vector<Slot> running_;
    bool interrupted_ = false;
    bool killedAll_ = false;
    Clock::time_point graceEnd_;
    Clock::time_point lastLookup_;
};

}  // namespace

std::string InstallSignalHandlers() {
    if (WakePipe[0] < 0) {
        if (int failure = host::Pipe(WakePipe, O_CLOEXEC | O_NONBLOCK))
            return std::string("cannot make the pipe of the signal handlers: ") + std::strerror(failure);
    }
    if (int failure = host::BecomeSubreaper())
        return std::string("cannot become the reaper of the checkers' processes: ") + std::strerror(failure);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // A child's end must wake the loop, whatever mask the caller left; the
    // interrupts stay as the caller set them.
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    int failure = host::SigAction(SIGPIPE, &ignore, nullptr);
    if (failure == 0) failure = host::SigProcMask(SIG_UNBLOCK, &child, nullptr);
    if (failure == 0) failure = Handle(SIGCHLD, false);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        if (failure == 0) failure = Handle(signal, true);
    if (failure != 0) return std::string("cannot install the signal handlers: ") + std::strerror(failure);
    return "";
}

bool Interrupted() { return InterruptCount > 0; }

int Interrupts() { return InterruptCount; }

DescriptorPlan PlanDescriptors(int jobs) {
    DescriptorPlan plan;
    plan.Jobs = jobs;
    rlimit limit {};
    if (int failure = host::GetFileLimit(limit)) {
        plan.Complaint = std::string("the limit of open files cannot be read: ") + std::strerror(failure);
        return plan;
    }
    // What every checker gets and grade-contest needs for one run at least,
    // and for all the jobs asked for.
    const long least = std::max(ChildDescriptors, ReservedDescriptors + DescriptorsPerRun);
    const long wanted = std::max(least, ReservedDescriptors + DescriptorsPerRun * jobs);
    const auto below = [](rlim_t value, long bound) { return value != RLIM_INFINITY && value < static_cast<rlim_t>(bound); };
    if (below(limit.rlim_cur, wanted)) {
        rlimit raised = limit;
        raised.rlim_cur = below(limit.rlim_max, wanted) ? limit.rlim_max : static_cast<rlim_t>(wanted);
        if (host::SetFileLimit(raised) == 0) limit = raised;
    }
    if (below(limit.rlim_cur, least)) {
        plan.Complaint = "the limit of open files (" + std::to_string(limit.rlim_cur) + ") is below the " +
                         std::to_string(least) + " that a checker and grade-contest need: raise it (ulimit -n)";
        return plan;
    }
    if (below(limit.rlim_cur, wanted)) {
        const long room = (static_cast<long>(limit.rlim_cur) - ReservedDescriptors) / DescriptorsPerRun;
        plan.Jobs = static_cast<int>(std::max(1L, std::min(static_cast<long>(jobs), room)));
        plan.Note = std::to_string(plan.Jobs) + " checkers at once, not " + std::to_string(jobs) +
                    ": the limit of open files (" + std::to_string(limit.rlim_cur) + ") leaves room for no more";
    }
    return plan;
}

void RunJobs(std::size_t count, const PoolOptions &options, const PoolCallbacks &callbacks) {
    Pool(count, options, callbacks).Run();
}

}  // namespace contest
