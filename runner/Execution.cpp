#include "runner/Execution.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <grp.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runner/ProgramFile.h"

namespace runner {

namespace {

using Clock = std::chrono::steady_clock;

// How often a running program's CPU time and clock are looked at.
constexpr int WatchMilliseconds = 10;

// The report descriptor's number in the guard, and the one it waits on
// before it starts the program.
constexpr int ReportFd = 3;
constexpr int GoFd = 4;

// A number in decimal, written into buffer without allocating (the child of
// a fork in a threaded program may only make async-signal-safe calls).
std::size_t FormatNumber(long value, char *buffer) {
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (std::size_t i = 0; i < count; ++i) buffer[i] = digits[count - 1 - i];
    return count;
}

// The guard's argument words after the sandbox's.
std::vector<std::string> GuardWords(const RunCommand &command, const Limits &limits, const RunCgroup &cgroup) {
    // The CPU limit of each process, in whole seconds, where no cgroup
    // counts the run's CPU time: the limit rounded up, and one more.
    const long cpuSeconds = cgroup.HasCpu() || limits.WallTime ? 0 : static_cast<long>(std::ceil(limits.TimeSeconds)) + 1;
    const std::uint64_t addressSpace = cgroup.HasMemory() ? 0 : limits.MemoryBytes;
    const int processes = cgroup.HasPids() ? 0 : limits.Processes;
    return {command.Guard,
            std::to_string(ReportFd),
            std::to_string(GoFd),
            std::to_string(cpuSeconds),
            std::to_string(limits.OutputBytes),
            std::to_string(addressSpace),
            std::to_string(processes),
            command.Program};
}

// Parses the guard's report line into result (its first byte already taken
// when taken is not 0); false when there is none.
bool ReadReport(int fd, char taken, RunResult &result) {
    char line[256];
    ssize_t got = 0, total = 0;
    if (taken != 0) line[total++] = taken;
    while (total < static_cast<ssize_t>(sizeof line) - 1 &&
           (got = read(fd, line + total, sizeof line - 1 - static_cast<std::size_t>(total))) > 0)
        total += got;
    line[total] = '\0';
    // The byte the guard writes before it starts the program, when it was
    // not taken during the run.
    if (line[0] == 'R') std::memmove(line, line + 1, static_cast<std::size_t>(total));
    int startErrno = 0;
    if (std::sscanf(line, "start_errno=%d", &startErrno) == 1) {
        result.Ended = RunResult::End::NotStarted;
        result.StartError = startErrno;
        return true;
    }
    int status = 0, execErrno = 0;
    long long cpu = 0, wall = 0;
    long maxrss = 0;
    if (std::sscanf(line, "status=%d cpu_us=%lld wall_us=%lld maxrss_kib=%ld exec_errno=%d", &status, &cpu, &wall,
                    &maxrss, &execErrno) != 5)
        return false;
    result.CpuMicroseconds = cpu;
    result.WallMicroseconds = wall;
    result.PeakMemoryKib = maxrss;
    if (execErrno != 0) {
        result.Ended = RunResult::End::NotStarted;
        result.StartError = execErrno;
    } else if (WIFSIGNALED(status)) {
        result.Ended = RunResult::End::Signalled;
        result.Signal = WTERMSIG(status);
    } else {
        result.Ended = RunResult::End::Exited;
        result.Status = WEXITSTATUS(status);
    }
    return true;
}

// Opens the run's standard files; -1 in each that failed, with errno kept.
bool OpenStandardFiles(const RunCommand &command, int fds[3]) {
    fds[0] = command.InputFd >= 0 ? fcntl(command.InputFd, F_DUPFD_CLOEXEC, 0)
                                  : open(command.Input.c_str(), O_RDONLY | O_CLOEXEC);
    fds[1] = open(command.Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    fds[2] = open(command.Error.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fds[0] >= 0 && fds[1] >= 0 && fds[2] >= 0) return true;
    const int saved = errno;
    for (int i = 0; i < 3; ++i)
        if (fds[i] >= 0) close(fds[i]);
    errno = saved;
    return false;
}

// Starts the run's first process (the sandbox, or the guard without one):
// it joins the run's groups, takes the standard files and the guard's
// descriptors, becomes the run's user and starts argv. vfork: no copy of
// this large threaded process's memory for a child that only makes system
// calls (straight ones where the C library would act for every thread) and
// changes nothing of the parent's but errno; -1 with errno set.
pid_t StartChild(char *const argv[], char *const environment[], const std::vector<int> &joins, const int standard[3],
                 int reportWrite, int goRead, const char *directory, int uid, int gid) {
    const pid_t pid = vfork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    char number[24];
    const std::size_t length = FormatNumber(static_cast<long>(getpid()), number);
    for (int fd : joins)
        if (write(fd, number, length) != static_cast<ssize_t>(length)) _exit(126);
    for (int i = 0; i < 3; ++i) dup2(standard[i], i);
    dup2(reportWrite, ReportFd);
    dup2(goRead, GoFd);
    if (gid >= 0 && (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SYS_setgid, gid) != 0)) _exit(126);
    if (uid >= 0 && syscall(SYS_setuid, uid) != 0) _exit(126);
    if (chdir(directory) == 0) execve(argv[0], argv, environment);
    char line[40] = "start_errno=";
    const std::size_t at = std::strlen(line);
    const std::size_t digits = FormatNumber(errno, line + at);
    line[at + digits] = '\n';
    [[maybe_unused]] ssize_t ignored = write(ReportFd, line, at + digits + 1);
    _exit(127);
}

}  // namespace

const char *CauseName(Cause cause) {
    switch (cause) {
    case Cause::None: return "-";
    case Cause::Time: return "time";
    case Cause::Memory: return "memory";
    case Cause::Output: return "output";
    case Cause::Processes: return "processes";
    }
    return "-";
}

RunResult RunOnce(const RunCommand &command, const Limits &limits, RunCgroup &cgroup,
                  const std::atomic<bool> &interrupted) {
    RunResult result;
    int standard[3];
    if (!OpenStandardFiles(command, standard)) {
        result.StartError = errno;
        return result;
    }
    int report[2], go[2];
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0) {
        result.StartError = errno;
        for (int fd : standard) close(fd);
        return result;
    }
    std::vector<std::string> words = command.Words;
    for (std::string &word : GuardWords(command, limits, cgroup)) words.push_back(std::move(word));
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/bin:/bin";
    char *environment[] = {path, nullptr};
    const std::vector<int> joins = cgroup.OpenJoinFiles();
    const char *directory = command.Directory.c_str();
    const int uid = command.Uid, gid = command.Gid;

    auto start = Clock::now();
    // No program copy is open for writing while the child exists before its
    // exec (see ProgramWriteLock): the child's copy of the descriptors would
    // hold it, and a run starting that copy would fail with text file busy.
    std::unique_lock<std::mutex> noCopyOpen(ProgramWriteLock());
    const pid_t pid = StartChild(argv.data(), environment, joins, standard, report[1], go[0], directory, uid, gid);
    const int forkError = errno;
    noCopyOpen.unlock();
    for (int fd : joins) close(fd);
    for (int fd : standard) close(fd);
    close(report[1]);
    close(go[0]);
    if (pid < 0) {
        close(report[0]);
        close(go[1]);
        result.StartError = forkError;
        return result;
    }
    setpgid(pid, pid);

    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    const long double limitMicroseconds = limits.TimeSeconds * 1000000;
    const long double wallLimit = std::max(MinWallSeconds, limits.TimeSeconds * WallLimitFactor) * 1000000;
    bool endedByUs = false, interruptedRun = false, started = false;
    char taken = 0;  // a first byte of the report that was not the guard's 'R'
    std::int64_t baseline = 0;
    int status = 0;
    while (true) {
        pollfd watched[2] = {{pidfd, POLLIN, 0}, {started || taken ? -1 : report[0], POLLIN, 0}};
        poll(watched, 2, WatchMilliseconds);
        if (!started && (watched[1].revents & POLLIN)) {
            // The guard is about to start the program: what the run used so
            // far is the sandbox's own.
            char byte = 0;
            if (read(report[0], &byte, 1) != 1) byte = '\n';
            started = byte == 'R';
            if (!started) taken = byte;
            if (started) {
                baseline = std::max<std::int64_t>(0, cgroup.CpuMicroseconds());
                start = Clock::now();
                [[maybe_unused]] ssize_t ignored = write(go[1], &byte, 1);
            }
        }
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) break;
        if (endedByUs) continue;
        const long double elapsed =
            std::chrono::duration<long double, std::micro>(Clock::now() - start).count();
        const std::int64_t cpu = started ? cgroup.CpuMicroseconds() - baseline : -1;
        const bool overTime = limits.WallTime ? elapsed > limitMicroseconds
                                              : elapsed > wallLimit || (cpu >= 0 && cpu > limitMicroseconds);
        if (overTime || interrupted.load()) {
            interruptedRun = !overTime;
            endedByUs = true;
            // The groups first, while every process of the run is still in
            // them to be seen (and waited for until it is gone).
            cgroup.End();
            kill(-pid, SIGKILL);
        }
    }
    if (pidfd >= 0) close(pidfd);
    close(go[1]);
    const long double wallMicroseconds = std::chrono::duration<long double, std::micro>(Clock::now() - start).count();
    cgroup.End();
    cgroup.WaitGone();
    const bool reported = ReadReport(report[0], taken, result);
    close(report[0]);
    const std::int64_t cgroupCpu = cgroup.CpuMicroseconds();
    if (cgroupCpu >= 0) result.CpuMicroseconds = std::max<std::int64_t>(0, cgroupCpu - baseline);
    if (cgroup.HasMemory()) result.PeakMemoryKib = cgroup.PeakMemoryKib();
    if (!reported) result.WallMicroseconds = static_cast<std::int64_t>(wallMicroseconds);

    if (interruptedRun) {
        result.Ended = RunResult::End::Interrupted;
        return result;
    }
    if (endedByUs) {
        result.EndedAtLimit = true;
        result.Why = Cause::Time;
        if (!reported) {
            result.Ended = RunResult::End::Signalled;
            result.Signal = SIGKILL;
        }
        return result;
    }
    if (!reported) {
        // Before the guard was ready the sandbox did not start (bwrap's
        // words are on standard error); after, the program ended its guard.
        result.Ended = started ? RunResult::End::Lost : RunResult::End::NotStarted;
        return result;
    }
    const int signal = result.Ended == RunResult::End::Signalled ? result.Signal : 0;
    if (signal == SIGXCPU) {
        result.EndedAtLimit = true;
        result.Why = Cause::Time;
    } else if (signal == SIGXFSZ) {
        result.Why = Cause::Output;
    } else if (result.Ended == RunResult::End::Exited && result.Status == 0) {
        // A run that ended well was not ended by a limit.
    } else if (cgroup.MemoryLimitHit()) {
        result.Why = Cause::Memory;
    } else if (cgroup.PidsLimitHit()) {
        result.Why = Cause::Processes;
    } else if (!cgroup.HasMemory() && result.PeakMemoryKib * 1024 >= static_cast<std::int64_t>(limits.MemoryBytes) * 9 / 10) {
        result.Why = Cause::Memory;
    }
    const long double measured = limits.WallTime ? result.WallMicroseconds : result.CpuMicroseconds;
    if (result.Why == Cause::None && measured > limitMicroseconds) result.Why = Cause::Time;
    return result;
}

}  // namespace runner
