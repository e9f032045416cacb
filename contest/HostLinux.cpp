// The Linux host of grade-contest: each function the system call it names.
#include "contest/Host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace contest::host {

// ---- Processes ----

int Pipe(int fds[2], int flags) { return pipe2(fds, flags) == 0 ? 0 : errno; }

void Close(int fd) { close(fd); }

int SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    // The flags already set are read first and kept, since F_SETFL replaces the whole set.
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return errno;
    return 0;
}

// Read and Write do not retry: EINTR, EAGAIN and short counts all reach the caller.
long Read(int fd, void *buffer, std::size_t size) { return read(fd, buffer, size); }

long Write(int fd, const void *bytes, std::size_t size) { return write(fd, bytes, size); }

int Poll(pollfd *fds, std::size_t count, int milliseconds) { return poll(fds, count, milliseconds); }

// The posix_spawn family returns the error number itself rather than setting errno, so these
// wrappers pass the result straight on.
int FileActionsInit(posix_spawn_file_actions_t &actions) { return posix_spawn_file_actions_init(&actions); }

// File actions run in the child in the order they were added, so a relative path in a later open
// is resolved inside this directory.
int FileActionsAddChdir(posix_spawn_file_actions_t &actions, const char *directory) {
    return posix_spawn_file_actions_addchdir_np(&actions, directory);
}

int FileActionsAddOpen(posix_spawn_file_actions_t &actions, int fd, const char *path, int flags, mode_t mode) {
    return posix_spawn_file_actions_addopen(&actions, fd, path, flags, mode);
}

int FileActionsAddDup2(posix_spawn_file_actions_t &actions, int fd, int newFd) {
    return posix_spawn_file_actions_adddup2(&actions, fd, newFd);
}

void FileActionsDestroy(posix_spawn_file_actions_t &actions) { posix_spawn_file_actions_destroy(&actions); }

int SpawnAttrInit(posix_spawnattr_t &attributes) { return posix_spawnattr_init(&attributes); }

int SpawnAttrSetSigMask(posix_spawnattr_t &attributes, const sigset_t &mask) {
    return posix_spawnattr_setsigmask(&attributes, &mask);
}

int SpawnAttrSetSigDefault(posix_spawnattr_t &attributes, const sigset_t &signals) {
    return posix_spawnattr_setsigdefault(&attributes, &signals);
}

int SpawnAttrSetPgroup(posix_spawnattr_t &attributes, pid_t group) {
    return posix_spawnattr_setpgroup(&attributes, group);
}

// The mask, default signals and group set above take effect only when their POSIX_SPAWN_SET* flags
// are given here; without them posix_spawn ignores the stored values.
int SpawnAttrSetFlags(posix_spawnattr_t &attributes, short flags) {
    return posix_spawnattr_setflags(&attributes, flags);
}

void SpawnAttrDestroy(posix_spawnattr_t &attributes) { posix_spawnattr_destroy(&attributes); }

// The path is used as given, with no search of PATH; pid is meaningful only when the result is 0.
int Spawn(pid_t &pid, const char *path, const posix_spawn_file_actions_t &actions,
          const posix_spawnattr_t &attributes, char *const argv[], char *const envp[]) {
    return posix_spawn(&pid, path, &actions, &attributes, argv, envp);
}

int WaitAnyEnded(siginfo_t &info) {
    // With WNOHANG, waitid also returns 0 when no child has ended, so info is cleared first and
    // si_pid 0 can be told from a real child. WNOWAIT leaves the ended child a zombie, which keeps
    // its pid from being reused until Reap. With no children at all the result is ECHILD.
    info = siginfo_t{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 ? 0 : errno;
}

int Reap(pid_t pid, int &status) { return waitpid(pid, &status, 0) == pid ? 0 : errno; }

int Kill(pid_t pid, int signal) { return kill(pid, signal) == 0 ? 0 : errno; }

namespace {

// The numbers a /proc file lists, blank-separated.
void ReadNumbers(const std::string &path, std::vector<pid_t> &numbers) {
    std::ifstream in(path);
    // A file that cannot be opened, such as that of a thread just ended, simply adds no numbers.
    long number = 0;
    while (in >> number) numbers.push_back(static_cast<pid_t>(number));
}

// The parent of a process, from /proc/PID/stat (after the command's closing
// parenthesis: the state, then the parent); 0 when it is gone.
pid_t ParentOf(const std::string &pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may itself hold blanks and parentheses, so the last ')' is sought. For "42
    // (a) b) S 7 ..." the rest is " S 7 ...", giving state S and parent 7; from the first ')' the
    // state would read as "b)" and the parent would not parse.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    rest >> state >> parent;
    return static_cast<pid_t>(parent);
}

// Where the kernel keeps no lists of children: every process's parent.
int ChildrenByParent(pid_t pid, std::vector<pid_t> &children) {
    DIR *proc = opendir("/proc");
    if (!proc) return errno;
    while (dirent *entry = readdir(proc)) {
        const std::string name = entry->d_name;
        // Only all-digit names in /proc are processes. One that ends during the scan gets parent 0
        // from ParentOf and so matches no real pid.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (ParentOf(name) == pid) children.push_back(static_cast<pid_t>(std::atol(name.c_str())));
    }
    closedir(proc);
    return 0;
}

}  // namespace

int Children(pid_t pid, std::vector<pid_t> &children) {
    // Each thread's children are listed apart.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *directory = opendir(tasks.c_str());
    // No task directory means the process is gone, which counts as having no children rather than
    // as a failure. Found pids are appended; what children already holds is not cleared.
    if (!directory) return errno == ENOENT ? 0 : errno;
    bool listed = true;
    while (dirent *entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        const std::string list = tasks + "/" + entry->d_name + "/children";
        // One unreadable list is enough to call for the full scan below, whether the kernel has no
        // such lists or the thread ended after readdir named it.
        if (access(list.c_str(), R_OK) != 0) listed = false;
        else ReadNumbers(list, children);
    }
    closedir(directory);
    return listed ? 0 : ChildrenByParent(pid, children);
}

int BecomeSubreaper() { return prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0 ? 0 : errno; }

int SigAction(int signal, const struct sigaction *action, struct sigaction *old) {
    return sigaction(signal, action, old) == 0 ? 0 : errno;
}

// pthread_sigmask, unlike sigaction, returns its error number directly, and it changes the mask of
// the calling thread only.
int SigProcMask(int how, const sigset_t *set, sigset_t *old) { return pthread_sigmask(how, set, old); }

int GetFileLimit(rlimit &limit) { return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? 0 : errno; }

int SetFileLimit(const rlimit &limit) { return setrlimit(RLIMIT_NOFILE, &limit) == 0 ? 0 : errno; }

}  // namespace contest::host
