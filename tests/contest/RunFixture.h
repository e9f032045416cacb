// A run of the built grade-contest under conditions of the test's making:
// an output that nobody reads (a pipe already full), an interrupt ignored
// from the start, limits of open files, and signals sent on the test's
// schedule; with the processor time it used.
#pragma once

#include <sys/resource.h>
#include <sys/time.h>

#include <cerrno>
#include <optional>

#include "ContestFixture.h"

namespace contest_test {

struct Conditions {
    std::vector<std::string> Arguments;
    // Called about every 10 ms with grade-contest's pid, the seconds since
    // it started and what it has written so far.
    std::function<void(pid_t, double, const Ran &)> Each;
    bool StallOut = false;  // standard output a full pipe nobody reads
    bool StallErr = false;  // the same for standard error
    bool IgnoreInterrupt = false;  // SIGINT ignored when it starts
    std::optional<rlimit> FileLimit;
    double Deadline = 60;
    std::vector<int> Closed;  // standard descriptors closed when it starts
};

// What the run gave, and its processor time (user and system) in seconds.
struct Timed {
    Ran Result;
    double CpuSeconds = 0;
};

// A pipe whose buffer (made as small as it goes) is full: a write to its
// write end blocks until its read end, kept open, is read.
inline void FillPipe(int fds[2]) {
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    const std::string filler(4096, '.');
    while (write(fds[1], filler.data(), filler.size()) > 0) {
    }
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK);
}

inline Timed RunWith(const Conditions &setup) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    if (setup.StallOut) FillPipe(out);
    if (setup.StallErr) FillPipe(err);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        for (int fd : setup.Closed) close(fd);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, setup.IgnoreInterrupt ? SIG_IGN : SIG_DFL);
        if (setup.FileLimit && setrlimit(RLIMIT_NOFILE, &*setup.FileLimit) != 0) _exit(126);
        std::vector<std::string> words{GRADE_CONTEST_BINARY};
        words.insert(words.end(), setup.Arguments.begin(), setup.Arguments.end());
        std::vector<char *> argv;
        for (std::string &word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(GRADE_CONTEST_BINARY, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Timed timed;
    Ran &ran = timed.Result;
    int fds[2] = {setup.StallOut ? -1 : out[0], setup.StallErr ? -1 : err[0]};
    std::string *into[2] = {&ran.Out, &ran.Err};
    int status = 0;
    rusage usage {};
    bool ended = false;
    while (!ended) {
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        poll(polled, 2, 10);
        for (int i = 0; i < 2; ++i) {
            if (fds[i] < 0 || !(polled[i].revents & (POLLIN | POLLHUP))) continue;
            char block[4096];
            ssize_t got = read(fds[i], block, sizeof block);
            if (got > 0) into[i]->append(block, static_cast<std::size_t>(got));
            else fds[i] = -1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if ((fds[0] < 0 && fds[1] < 0) || setup.StallOut || setup.StallErr)
            ended = wait4(pid, &status, WNOHANG, &usage) == pid;
        if (!ended && setup.Each) setup.Each(pid, seconds, ran);
        if (!ended && seconds > setup.Deadline) {
            kill(pid, SIGKILL);
            kill(pid, SIGCONT);
            ADD_FAILURE() << "grade-contest still running after " << setup.Deadline << " s";
            ended = wait4(pid, &status, 0, &usage) == pid;
        }
    }
    // What the stalled outputs hold past the filler.
    for (int i = 0; i < 2; ++i) {
        if (!(i == 0 ? setup.StallOut : setup.StallErr)) continue;
        const int fd = i == 0 ? out[0] : err[0];
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        char block[4096];
        ssize_t got;
        while ((got = read(fd, block, sizeof block)) > 0) into[i]->append(block, static_cast<std::size_t>(got));
        into[i]->erase(0, into[i]->find_first_not_of('.'));
        if (into[i]->find_first_not_of('.') == std::string::npos) into[i]->clear();
    }
    close(out[0]);
    close(err[0]);
    ran.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status)) ran.Status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ran.Signal = WTERMSIG(status);
    timed.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return timed;
}

// The processes alive now whose command line is exactly words.
inline std::vector<pid_t> ProcessesRunning(const std::vector<std::string> &words) {
    std::string wanted;
    for (const std::string &word : words) wanted += word + '\0';
    std::vector<pid_t> found;
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = Read(entry.path().string() + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') continue;
        if (Read(entry.path().string() + "/cmdline") == wanted) found.push_back(std::stoi(name));
    }
    return found;
}

}  // namespace contest_test
