#include "contest/Runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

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

// Sends signal to OnSignal, unless it is ignored and is to stay so.
void Handle(int signal, bool keepIgnored) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (keepIgnored && old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | (signal == SIGCHLD ? SA_NOCLDSTOP : 0);
    sigaction(signal, &action, nullptr);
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
    RunEnd End;
};

// Starts the checker in its own process group (so that it and whatever it
// starts can be signalled together, and a Ctrl-C on the terminal reaches
// grade-contest alone), with every signal at its default action and none
// blocked, standard input from /dev/null and its console into a pipe.
int Start(const Launch &launch, Slot &slot) {
    int console[2];
    if (pipe2(console, O_CLOEXEC) != 0) return errno;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addchdir_np(&actions, launch.Directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, console[1], 1);
    posix_spawn_file_actions_adddup2(&actions, console[1], 2);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = launch.Program;
    char *argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    int failure = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(console[1]);
    if (failure != 0) {
        close(console[0]);
        return failure;
    }
    fcntl(console[0], F_SETFL, fcntl(console[0], F_GETFL) | O_NONBLOCK);
    slot.Pid = pid;
    slot.Fd = console[0];
    return 0;
}

// Reads what the console pipe holds now, keeping the first bytes; closes it
// at its end.
void Drain(Slot &slot) {
    char block[4096];
    while (slot.Fd >= 0) {
        ssize_t got = read(slot.Fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return;
        if (got <= 0) {
            close(slot.Fd);
            slot.Fd = -1;
            return;
        }
        std::string &kept = slot.End.Console;
        std::size_t room = MaxConsoleBytes - kept.size();
        kept.append(block, std::min(room, static_cast<std::size_t>(got)));
        if (static_cast<std::size_t>(got) > room) slot.End.ConsoleCut = true;
    }
}

// Signals the checker and every process of its group.
void Signal(Slot &slot, int signal) { kill(-slot.Pid, signal); }

// How the run of an ended slot counts.
void Settle(Slot &slot, int status) {
    RunEnd &end = slot.End;
    const bool exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    end.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (slot.TimedOut)
        end.Ended = RunEnd::How::TimedOut;
    else if (slot.Interrupted && !exitedZero)
        end.Ended = RunEnd::How::Interrupted;
    else if (WIFEXITED(status))
        end.Ended = RunEnd::How::Exited;
    else
        end.Ended = RunEnd::How::Signalled;
}

// Seconds as the clock counts them.
Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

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
            EnforceLimits();
            ReapEnded();
            if (callbacks_.Tick) callbacks_.Tick();
        }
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
            int failure = Start(*launch, slot);
            if (failure != 0) {
                RunEnd end;
                end.Ended = RunEnd::How::NotStarted;
                end.StartError = failure;
                callbacks_.Finished(job, end);
                continue;
            }
            slot.Deadline = Clock::now() + Seconds(options_.TimeLimitSeconds);
            running_.push_back(std::move(slot));
        }
    }

    // Until a console has bytes or ends, a child ends, a signal comes or
    // the next deadline (at most a quarter of a second away).
    void Wait() {
        std::vector<pollfd> fds;
        fds.push_back({WakePipe[0], POLLIN, 0});
        for (const Slot &slot : running_)
            if (slot.Fd >= 0) fds.push_back({slot.Fd, POLLIN, 0});
        Clock::time_point wake = Clock::now() + std::chrono::milliseconds(250);
        for (const Slot &slot : running_)
            if (!slot.Killed) wake = std::min(wake, slot.Deadline);
        if (interrupted_ && !killedAll_) wake = std::min(wake, graceEnd_);
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count() + 1;
        poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
        char drain[64];
        while (read(WakePipe[0], drain, sizeof drain) > 0) {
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
                Signal(slot, SIGINT);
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
                Signal(slot, SIGKILL);
                slot.Killed = true;
            }
        }
        if (killAll) killedAll_ = true;
    }

    // Each ended child: whatever it left running in its group is killed
    // while its own process still holds the group's number, then it is
    // reaped and its console read to the end.
    void ReapEnded() {
        while (true) {
            siginfo_t info{};
            if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return;
            const pid_t pid = info.si_pid;
            auto slot = std::find_if(running_.begin(), running_.end(), [&](const Slot &s) { return s.Pid == pid; });
            if (slot != running_.end()) kill(-pid, SIGKILL);
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (slot == running_.end()) continue;
            Drain(*slot);
            if (slot->Fd >= 0) close(slot->Fd);
            Settle(*slot, status);
            const std::size_t job = slot->Job;
            RunEnd end = std::move(slot->End);
            running_.erase(slot);
            callbacks_.Finished(job, end);
        }
    }

    std::size_t count_;
    const PoolOptions &options_;
    const PoolCallbacks &callbacks_;
    std::size_t next_ = 0;
    std::vector<Slot> running_;
    bool interrupted_ = false;
    bool killedAll_ = false;
    Clock::time_point graceEnd_;
};

}  // namespace

void InstallSignalHandlers() {
    if (WakePipe[0] < 0 && pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) WakePipe[0] = WakePipe[1] = -1;
    signal(SIGPIPE, SIG_IGN);
    // A child's end must wake the loop, whatever mask the caller left; the
    // interrupts stay as the caller set them.
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigprocmask(SIG_UNBLOCK, &child, nullptr);
    Handle(SIGCHLD, false);
    Handle(SIGINT, true);
    Handle(SIGTERM, true);
    Handle(SIGHUP, true);
}

bool Interrupted() { return InterruptCount > 0; }

namespace {

// Each running checker holds one descriptor here; a few dozen more are left
// for the rest of the program.
int JobsWithinOpenFileLimit(int jobs) {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return jobs;
    const long room = static_cast<long>(limit.rlim_cur) - 64;
    return static_cast<int>(std::max(1L, std::min(static_cast<long>(jobs), room)));
}

}  // namespace

void RunJobs(std::size_t count, const PoolOptions &options, const PoolCallbacks &callbacks) {
    PoolOptions bounded = options;
    bounded.Jobs = JobsWithinOpenFileLimit(options.Jobs);
    Pool(count, bounded, callbacks).Run();
}

}  // namespace contest
