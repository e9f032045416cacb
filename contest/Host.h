// grade-contest's system calls, each behind a free function, so that a test
// build can link a twin in place of HostLinux.cpp that fails a chosen call
// and the failure paths can be run without root or a crippled machine.
// Unless a function says otherwise it returns 0, or the errno value of the
// failure.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace contest::host {

// ---- Processes ----

// pipe2.
int Pipe(int fds[2], int flags);
// close; the descriptor is gone whatever it returns.
void Close(int fd);
// Makes a descriptor's reads and writes return at once (O_NONBLOCK).
int SetNonBlocking(int fd);
// read and write: the bytes moved, or -1 with errno set.
long Read(int fd, void *buffer, std::size_t size);
long Write(int fd, const void *bytes, std::size_t size);
// poll: the number of ready descriptors, or -1 with errno set.
int Poll(pollfd *fds, std::size_t count, int milliseconds);

// The steps of posix_spawn, each as the C library names it.
int FileActionsInit(posix_spawn_file_actions_t &actions);
int FileActionsAddChdir(posix_spawn_file_actions_t &actions, const char *directory);
int FileActionsAddOpen(posix_spawn_file_actions_t &actions, int fd, const char *path, int flags, mode_t mode);
int FileActionsAddDup2(posix_spawn_file_actions_t &actions, int fd, int newFd);
void FileActionsDestroy(posix_spawn_file_actions_t &actions);
int SpawnAttrInit(posix_spawnattr_t &attributes);
int SpawnAttrSetSigMask(posix_spawnattr_t &attributes, const sigset_t &mask);
int SpawnAttrSetSigDefault(posix_spawnattr_t &attributes, const sigset_t &signals);
int SpawnAttrSetPgroup(posix_spawnattr_t &attributes, pid_t group);
int SpawnAttrSetFlags(posix_spawnattr_t &attributes, short flags);
void SpawnAttrDestroy(posix_spawnattr_t &attributes);
int Spawn(pid_t &pid, const char *path, const posix_spawn_file_actions_t &actions,
          const posix_spawnattr_t &attributes, char *const argv[], char *const envp[]);

// waitid(P_ALL, WEXITED | WNOHANG | WNOWAIT): an ended child, left to reap;
// info.si_pid is 0 when none has ended.
int WaitAnyEnded(siginfo_t &info);
// waitpid(pid, status, 0) of a child that has ended.
int Reap(pid_t pid, int &status);
// kill: a process, or with a negative pid a process group.
int Kill(pid_t pid, int signal);
// The processes whose parent is pid, as the kernel lists them.
int Children(pid_t pid, std::vector<pid_t> &children);
// prctl(PR_SET_CHILD_SUBREAPER): processes orphaned below this one become
// its children, not init's.
int BecomeSubreaper();

// sigaction and sigprocmask.
int SigAction(int signal, const struct sigaction *action, struct sigaction *old);
int SigProcMask(int how, const sigset_t *set, sigset_t *old);

// getrlimit and setrlimit of RLIMIT_NOFILE.
int GetFileLimit(rlimit &limit);
int SetFileLimit(const rlimit &limit);

}  // namespace contest::host
