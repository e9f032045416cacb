/*
 * Runs a program in a forked child with chosen signal settings, file size limit and standard
 * output, and collects what it prints and how it ends. Spawn returns a Child with the process id
 * and the pipe's read end; ReadUntil and WaitFor both append to its StdOut, so output read early
 * is not lost. A child stopped before its start needs Resume before it can run. WaitFor comes
 * last, since it reaps the process, closes the pipe and clears the id.
 */
#include "support/ChildProcess.h"
#include "support/Launcher.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineIn(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Never negative, because poll takes a negative timeout as a wait without end.
int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(const SpawnOptions &options, int stdOutFd, Launch &launch) {
    // Ignored signals stay ignored across exec, so what the test runner ignores would reach the
    // program. The calls for SIGKILL and SIGSTOP fail harmlessly. SIGINT is set after this loop,
    // which would otherwise undo it.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    if (options.Interrupt == InterruptAtStart::Ignored) ::signal(SIGINT, SIG_IGN);
    if (options.Interrupt == InterruptAtStart::Blocked) sigaddset(&mask, SIGINT);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (options.FileSizeLimit >= 0) {
        struct rlimit limit;
        // Lowering the hard limit too keeps an unprivileged program from raising it again.
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.FileSizeLimit);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
    }
    if (stdOutFd < 0)
        close(1);
    else if (dup2(stdOutFd, 1) < 0)
        _exit(123);
    // The flag belongs to the pipe's write end; the parent's reads from the other end still block.
    if (options.NonBlockingStdOut && fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK) != 0) _exit(124);
    if (chdir(options.Directory.c_str()) != 0) _exit(120);
    if (options.StopBeforeStart) raise(SIGSTOP);
    execve(launch.Program(), launch.Argv(), launch.Envp());
    // Reached only if execve fails. The statuses 120 to 124 each mark a different failed step.
    // _exit leaves alone the stdio buffers copied from the parent.
    _exit(121);
}

// Reads what is there; false at the end of the output.
bool ReadAvailable(Child &child) {
    // One read per call. It blocks while the pipe is open and empty, so callers poll first or know
    // that the child has ended.
    char chunk[65536];
    for (;;) {
        ssize_t got = read(child.StdOutFd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        child.StdOut.append(chunk, static_cast<size_t>(got));
        return true;
    }
}

// Writes 'f' bytes into the pipe until it takes no more; returns how many.
size_t FillPipe(int writeEnd) {
    int flags = fcntl(writeEnd, F_GETFL);
    if (fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK) != 0) throw std::runtime_error("fcntl failed");
    const std::string block(4096, 'f');
    size_t filled = 0;
    // A write of up to 4096 bytes goes in whole or not at all on Linux, so space may remain when a
    // block is refused. Single bytes then fill that.
    for (size_t size : {block.size(), size_t{1}})
        for (;;) {
            ssize_t written = write(writeEnd, block.data(), size);
            if (written <= 0) break;
            filled += static_cast<size_t>(written);
        }
    if (errno != EAGAIN) throw std::runtime_error("filling the pipe failed");
    // Blocking mode comes back, so that the child's write waits on the full pipe instead of
    // failing.
    if (fcntl(writeEnd, F_SETFL, flags) != 0) throw std::runtime_error("fcntl failed");
    return filled;
}

// The state letter of /proc/<pid>/stat, or 0.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in brackets may itself hold blanks and brackets, so the last ')' counts. In "12 (a)
    // b) S 1" the state is two places after it: S.
    size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// True when a thread of pid is blocked in a write to a pipe, the kernel's own
// word for it (the Windows program under Wine writes with write(2) too, but
// sleeps in many other places, so its state alone tells nothing).
bool WritingToAPipe(pid_t pid) {
    std::error_code missing;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto &task : std::filesystem::directory_iterator(tasks, missing)) {
        std::ifstream in(task.path() / "wchan");
        std::string wchan;
        std::getline(in, wchan);
        if (wchan.find("pipe_write") != std::string::npos) return true;
    }
    return false;
}

}  // namespace

bool WaitUntilAsleep(const Child &child, double seconds) {
    if (HostUnderTest() == Host::Windows) {
        auto deadline = DeadlineIn(seconds);
        while (Clock::now() < deadline) {
            char state = ProcessState(child.Pid);
            if (state == 'Z' || state == 0) return false;
            if (WritingToAPipe(child.Pid)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // One sleeping sample may be a passing wait, so two in a row, 50 ms apart, are required.
    auto deadline = DeadlineIn(seconds);
    bool asleepBefore = false;
    while (Clock::now() < deadline) {
        char state = ProcessState(child.Pid);
        if (state == 'Z' || state == 0) return false;  // it has ended
        bool asleep = state == 'S';
        if (asleep && asleepBefore) return true;
        asleepBefore = asleep;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

SpawnOptions CheckerIn(const Sandbox &box, const std::string &directory) {
    SpawnOptions options;
    options.Program = box.ProgramPath();
    options.Directory = directory.empty() ? box.WorkDir() : directory;
    return options;
}

Child Spawn(const SpawnOptions &options) {
    // A read end of -1 means there is nothing to read; ReadUntil and WaitFor test for it.
    int fds[2] = {-1, -1};
    int childOut = -1;
    if (options.Output == StdOutTo::Closed) {
        childOut = -1;
    } else if (options.Output == StdOutTo::DevFull) {
        childOut = open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (childOut < 0) throw std::runtime_error("cannot open /dev/full");
    } else {
        // Close-on-exec keeps spare pipe ends out of the program. If it held the read end itself,
        // a closed pipe would never look broken to it.
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        childOut = fds[1];
        // Nobody will ever read: the checker's first write meets a broken pipe.
        if (options.Output == StdOutTo::ClosedPipe) {
            close(fds[0]);
            fds[0] = -1;
        }
    }
    // Filled before the fork, so the program's first write already meets a full pipe. Filler tells
    // how many leading 'f' bytes in StdOut are not the program's.
    size_t filler = options.FillPipe && options.Output == StdOutTo::Pipe ? FillPipe(childOut) : 0;
    // Built before the fork, as allocating memory in the child is not async-signal-safe.
    Launch launch(options.Program, options.Argv0.empty() ? options.Program : options.Argv0, options.Arguments);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) ExecChild(options, childOut, launch);
    // While the parent kept this write end open, reading would never reach the end of the output.
    if (childOut >= 0) close(childOut);
    if (options.StopBeforeStart) {
        int status = 0;
        // Waiting for the stop makes sure a later SIGCONT cannot arrive before it and be lost.
        if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status))
            throw std::runtime_error("the child did not stop before its start");
    }
    Child child;
    child.Pid = pid;
    child.StdOutFd = fds[0];
    child.Filler = filler;
    return child;
}

void Resume(const Child &child) {
    if (kill(child.Pid, SIGCONT) != 0) throw std::runtime_error("cannot resume the child");
}

bool ReadUntil(Child &child, const std::string &marker, double seconds) {
    auto deadline = DeadlineIn(seconds);
    // Searches everything read so far, so a marker split over two reads is found.
    while (child.StdOut.find(marker) == std::string::npos) {
        if (child.StdOutFd < 0) return false;
        struct pollfd ready = {child.StdOutFd, POLLIN, 0};
        int left = MillisecondsLeft(deadline);
        if (poll(&ready, 1, left) == 0) return false;
        if (!ReadAvailable(child)) return child.StdOut.find(marker) != std::string::npos;
    }
    return true;
}

ChildEnd WaitFor(Child &child, double seconds) {
    auto deadline = DeadlineIn(seconds);
    ChildEnd end;
    int status = 0;
    for (;;) {
        if (child.StdOutFd >= 0) {
            struct pollfd ready = {child.StdOutFd, POLLIN, 0};
            int left = MillisecondsLeft(deadline);
            // Draining during the wait keeps the child from blocking on a full pipe. The 50 ms cap
            // lets the loop notice an exit even when no output comes.
            if (left > 0 && poll(&ready, 1, left < 50 ? left : 50) > 0 && !ReadAvailable(child)) {
                close(child.StdOutFd);
                child.StdOutFd = -1;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_t done = waitpid(child.Pid, &status, WNOHANG);
        // Once it has ended, whatever it wrote is in the pipe: read that too.
        if (done == child.Pid && child.StdOutFd >= 0) {
            while (ReadAvailable(child)) {
            }
            close(child.StdOutFd);
            child.StdOutFd = -1;
        }
        if (done == child.Pid) break;
        // Checked after waitpid, so a child that ended right at the deadline is not reported as
        // timed out.
        if (MillisecondsLeft(deadline) == 0) {
            kill(child.Pid, SIGKILL);
            // SIGKILL cannot be caught, so this wait ends and leaves no zombie. Such a run
            // normally has both TimedOut and Signalled set.
            waitpid(child.Pid, &status, 0);
            end.TimedOut = true;
            break;
        }
    }
    if (child.StdOutFd >= 0) {
        close(child.StdOutFd);
        child.StdOutFd = -1;
    }
    end.Run.StdOut = child.StdOut;
    if (WIFEXITED(status)) end.Run.ExitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        end.Run.Signalled = true;
        end.Signal = WTERMSIG(status);
    }
    // The system may give a reaped id to another process, so it must not be signalled again.
    child.Pid = -1;
    return end;
}
