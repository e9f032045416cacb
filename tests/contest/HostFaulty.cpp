// contest/Host.h over the real system calls, failing the call a test chose
// (see HostFaulty.h).
#include "HostFaulty.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <string>

#include "contest/Host.h"

namespace contest::host_faults {

namespace {

// The chosen failure of each kind: calls still to pass, and the error.
struct Plan {
    // Counts the failing call itself, so 1 means the very next call of the kind fails. It sticks
    // at 0 once the failure has been delivered.
    int Countdown = 0;  // 0: no failure chosen
    int Error = 0;
};
// Guards Plans, Faked and Fake together. It is not recursive, so a function already holding it
// must not call Failure, which takes it too.
std::mutex Lock;
Plan Plans[Calls];
bool Faked = false;
rlimit Fake {};

}  // namespace

// Replaces any earlier plan for the same kind, so at most one failure per kind is pending. An nth
// of 0 cancels it.
void Fail(Call call, int nth, int error) {
    std::lock_guard<std::mutex> hold(Lock);
    Plans[static_cast<int>(call)] = {nth, error};
}

// Fake keeps its last value, so FakedFileLimit still returns it afterwards; only the redirection
// of GetFileLimit and SetFileLimit ends.
void Clear() {
    std::lock_guard<std::mutex> hold(Lock);
    for (Plan &plan : Plans) plan = {};
    Faked = false;
}

void FakeFileLimit(const rlimit &limit) {
    std::lock_guard<std::mutex> hold(Lock);
    Faked = true;
    Fake = limit;
}

rlimit FakedFileLimit() {
    std::lock_guard<std::mutex> hold(Lock);
    return Fake;
}

// The error this call of the kind is to fail with, or 0.
int Failure(Call call) {
    std::lock_guard<std::mutex> hold(Lock);
    Plan &plan = Plans[static_cast<int>(call)];
    // With Fail(call, 3, EMFILE) the countdown goes 3, 2, 1 over two passing calls, and the third
    // brings it to 0 and gets EMFILE. Later calls see 0 and pass, so a plan fires once.
    if (plan.Countdown == 0 || --plan.Countdown > 0) return 0;
    return plan.Error;
}

}  // namespace contest::host_faults

namespace contest::host {

using host_faults::Call;
using host_faults::Failure;

// ---- Processes ----

int Pipe(int fds[2], int flags) {
    // An injected error returns before the system call, so fds stays unwritten and no descriptor
    // is opened.
    if (int error = Failure(Call::Pipe)) return error;
    return pipe2(fds, flags) == 0 ? 0 : errno;
}

void Close(int fd) { close(fd); }

int SetNonBlocking(int fd) {
    if (int error = Failure(Call::SetNonBlocking)) return error;
    const int flags = fcntl(fd, F_GETFL);
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and kept.
    // If the read fails, the && skips the write and errno still belongs to the read.
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : errno;
}

// Read, Write and Poll hand back the raw result: -1 means failure, with the reason left in errno,
// unlike the functions here that return the error number.
long Read(int fd, void *buffer, std::size_t size) { return read(fd, buffer, size); }

long Write(int fd, const void *bytes, std::size_t size) { return write(fd, bytes, size); }

int Poll(pollfd *fds, std::size_t count, int milliseconds) { return poll(fds, count, milliseconds); }

int FileActionsInit(posix_spawn_file_actions_t &actions) {
    if (int error = Failure(Call::FileActionsInit)) return error;
    // The posix_spawn family returns its error number directly instead of setting errno, so the
    // result passes through unchanged.
    return posix_spawn_file_actions_init(&actions);
}

int FileActionsAddChdir(posix_spawn_file_actions_t &actions, const char *directory) {
    if (int error = Failure(Call::FileActionsAddChdir)) return error;
    // The child performs file actions in the order they were added, so a relative path in a later
    // open resolves against this directory.
    return posix_spawn_file_actions_addchdir_np(&actions, directory);
}

int FileActionsAddOpen(posix_spawn_file_actions_t &actions, int fd, const char *path, int flags, mode_t mode) {
    if (int error = Failure(Call::FileActionsAddOpen)) return error;
    return posix_spawn_file_actions_addopen(&actions, fd, path, flags, mode);
}

int FileActionsAddDup2(posix_spawn_file_actions_t &actions, int fd, int newFd) {
    if (int error = Failure(Call::FileActionsAddDup2)) return error;
    return posix_spawn_file_actions_adddup2(&actions, fd, newFd);
}

void FileActionsDestroy(posix_spawn_file_actions_t &actions) { posix_spawn_file_actions_destroy(&actions); }

int SpawnAttrInit(posix_spawnattr_t &attributes) {
    if (int error = Failure(Call::SpawnAttrInit)) return error;
    return posix_spawnattr_init(&attributes);
}

int SpawnAttrSetSigMask(posix_spawnattr_t &attributes, const sigset_t &mask) {
    if (int error = Failure(Call::SpawnAttrSetSigMask)) return error;
    return posix_spawnattr_setsigmask(&attributes, &mask);
}

int SpawnAttrSetSigDefault(posix_spawnattr_t &attributes, const sigset_t &signals) {
    if (int error = Failure(Call::SpawnAttrSetSigDefault)) return error;
    return posix_spawnattr_setsigdefault(&attributes, &signals);
}

int SpawnAttrSetPgroup(posix_spawnattr_t &attributes, pid_t group) {
    if (int error = Failure(Call::SpawnAttrSetPgroup)) return error;
    return posix_spawnattr_setpgroup(&attributes, group);
}

int SpawnAttrSetFlags(posix_spawnattr_t &attributes, short flags) {
    if (int error = Failure(Call::SpawnAttrSetFlags)) return error;
    // The mask, default signals and process group stored by the other setters take effect only if
    // their POSIX_SPAWN_ flags are set here.
    return posix_spawnattr_setflags(&attributes, flags);
}

void SpawnAttrDestroy(posix_spawnattr_t &attributes) { posix_spawnattr_destroy(&attributes); }

int Spawn(pid_t &pid, const char *path, const posix_spawn_file_actions_t &actions,
          const posix_spawnattr_t &attributes, char *const argv[], char *const envp[]) {
    if (int error = Failure(Call::Spawn)) return error;
    return posix_spawn(&pid, path, &actions, &attributes, argv, envp);
}

int WaitAnyEnded(siginfo_t &info) {
    // With WNOHANG, waitid also succeeds when children exist but none has ended. Zeroing info
    // first lets the caller recognise that case by si_pid being 0.
    info = siginfo_t{};
    // WNOWAIT leaves the ended child waitable, so its status can still be collected by Reap.
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 ? 0 : errno;
}

int Reap(pid_t pid, int &status) { return waitpid(pid, &status, 0) == pid ? 0 : errno; }

int Kill(pid_t pid, int signal) { return kill(pid, signal) == 0 ? 0 : errno; }

int Children(pid_t pid, std::vector<pid_t> &children) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *directory = opendir(tasks.c_str());
    // A missing directory means the process is gone, which counts as having no children rather
    // than as an error.
    if (!directory) return errno == ENOENT ? 0 : errno;
    while (dirent *entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        // Each thread lists only the children it created, so all tasks are read. A thread that
        // exits meanwhile just yields nothing. Results are appended; existing entries stay.
        std::ifstream in(tasks + "/" + entry->d_name + "/children");
        long child = 0;
        while (in >> child) children.push_back(static_cast<pid_t>(child));
    }
    closedir(directory);
    return 0;
}

int BecomeSubreaper() {
    if (int error = Failure(Call::BecomeSubreaper)) return error;
    // Orphaned descendants are then reparented to this process, so WaitAnyEnded can report them as
    // well.
    return prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0 ? 0 : errno;
}

int SigAction(int signal, const struct sigaction *action, struct sigaction *old) {
    if (int error = Failure(Call::SigAction)) return error;
    return sigaction(signal, action, old) == 0 ? 0 : errno;
}

int SigProcMask(int how, const sigset_t *set, sigset_t *old) { return pthread_sigmask(how, set, old); }

int GetFileLimit(rlimit &limit) {
    // Runs before the lock below is taken, since Failure locks the same mutex. A chosen failure
    // therefore also wins over a faked limit.
    if (int error = Failure(Call::GetFileLimit)) return error;
    {
        std::lock_guard<std::mutex> hold(host_faults::Lock);
        if (host_faults::Faked) {
            limit = host_faults::Fake;
            return 0;
        }
    }
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? 0 : errno;
}

int SetFileLimit(const rlimit &limit) {
    if (int error = Failure(Call::SetFileLimit)) return error;
    {
        std::lock_guard<std::mutex> hold(host_faults::Lock);
        if (host_faults::Faked) {
            // Stored without the kernel's checks, and the real limit of the process stays
            // untouched. GetFileLimit and FakedFileLimit then return this value.
            host_faults::Fake = limit;
            return 0;
        }
    }
    return setrlimit(RLIMIT_NOFILE, &limit) == 0 ? 0 : errno;
}

}  // namespace contest::host
