// run-contest-guard: the parent of a contestant's program inside the
// sandbox. It sets the program's resource limits, starts it, waits for it
// and writes one line to the report descriptor, which the program never
// holds (closed before its start) and cannot reach through /proc (the guard
// is not dumpable):
//   status=S cpu_us=C wall_us=W maxrss_kib=M exec_errno=E
// Before it starts the program it writes one byte to the report descriptor
// and waits for one on GO_FD (also closed for the program), so that
// run-contest can take the run's CPU time so far, the sandbox's own start,
// as the baseline. S is the program's wait status; C the user and system time of the program
// and of every descendant it waited for; W its wall-clock time; E the error
// of a start that failed (0 when it started).
//
// Usage: run-contest-guard REPORT_FD GO_FD CPU_SECONDS FILE_BYTES AS_BYTES NPROC PROGRAM
// A limit of 0 is left as it is.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// A limit from its argument; 0 means none is set.
void Limit(int resource, const char *text) {
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    if (value == 0) return;
    struct rlimit limit {};
    limit.rlim_cur = value;
    limit.rlim_max = value;
    setrlimit(resource, &limit);
}

// Microseconds of the monotonic clock.
long long NowMicroseconds() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

long long Microseconds(const struct timeval &t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; }

}  // namespace

int main(int argc, char **argv) {
    if (argc != 8) {
        std::fputs("usage: run-contest-guard REPORT_FD GO_FD CPU_SECONDS FILE_BYTES AS_BYTES NPROC PROGRAM\n", stderr);
        return 2;
    }
    const int report = std::atoi(argv[1]);
    const int go = std::atoi(argv[2]);
    ++argv;
    char byte = 'R';
    if (write(report, &byte, 1) != 1 || read(go, &byte, 1) != 1) return 2;
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    int startError[2];
    if (pipe2(startError, O_CLOEXEC) != 0) return 2;
    const long long start = NowMicroseconds();
    const pid_t program = fork();
    if (program < 0) return 2;
    if (program == 0) {
        close(report);
        close(go);
        close(startError[0]);
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        Limit(RLIMIT_CPU, argv[2]);
        Limit(RLIMIT_FSIZE, argv[3]);
        Limit(RLIMIT_AS, argv[4]);
        Limit(RLIMIT_NPROC, argv[5]);
        struct rlimit none {};
        setrlimit(RLIMIT_CORE, &none);
        char *programArgv[] = {argv[6], nullptr};
        char *environment[] = {const_cast<char *>("PATH=/usr/bin:/bin"), nullptr};
        execve(argv[6], programArgv, environment);
        const int error = errno;
        [[maybe_unused]] ssize_t ignored = write(startError[1], &error, sizeof error);
        _exit(127);
    }
    close(startError[1]);
    int status = 0;
    struct rusage own {};
    while (wait4(program, &status, 0, &own) < 0 && errno == EINTR) {
    }
    const long long wall = NowMicroseconds() - start;
    int execErrno = 0;
    if (read(startError[0], &execErrno, sizeof execErrno) != static_cast<ssize_t>(sizeof execErrno)) execErrno = 0;
    struct rusage children {};
    getrusage(RUSAGE_CHILDREN, &children);
    const long long cpu = Microseconds(children.ru_utime) + Microseconds(children.ru_stime);
    char line[160];
    const int length = std::snprintf(line, sizeof line, "status=%d cpu_us=%lld wall_us=%lld maxrss_kib=%ld exec_errno=%d\n",
                                     status, cpu, wall, children.ru_maxrss, execErrno);
    return write(report, line, static_cast<std::size_t>(length)) == length ? 0 : 2;
}
