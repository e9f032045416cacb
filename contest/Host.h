// grade-contest's system calls, each behind a free function, so that the
// code above them reads as its algorithm and a test build can link a twin in
// place of HostLinux.cpp that fails a chosen call, and the failure paths can
// be run without root or a crippled machine. Unless a function says
// otherwise it returns 0, or the errno value of the failure; none follows a
// link unless it says so. Linux: the processes' calls in HostLinux.cpp, the
// files' in HostLinuxFiles.cpp.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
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

// ---- Files ----
// Descriptors and names here are always an open directory and one plain
// name in it (no slash): nothing is ever reached through a path twice.

// Opens the directory at path for reading, refusing a link in its last
// part (O_DIRECTORY | O_NOFOLLOW), close-on-exec.
int OpenDirectory(const std::string &path, int &fd);

// The same for the entry name of directory.
int OpenDirectoryAt(int directory, const std::string &name, int &fd);

// The status of an open file.
int StatOpen(int fd, struct stat &info);

// The status of what the entry leads to, links followed (for the test
// material, whose links the checker follows).
int StatFollowingLinks(int directory, const std::string &name, struct stat &info);

// The entry's own status (a link as a link) to info, and, only when it is a
// regular file, that very file opened for reading to fd (else fd is -1). No
// FIFO or device is ever opened: the entry is first opened as a path only
// (O_PATH), and a regular file then reopened through /proc/self/fd; where
// /proc is missing, opened without waiting and checked to be the same file.
int OpenIfRegular(int directory, const std::string &name, int &fd, struct stat &info);

// Creates the entry exclusively (it must not exist; a link there is not
// followed) for writing, with mode 0600 until the caller sets its own.
int CreateExclusive(int directory, const std::string &name, int &fd);

// Every entry name of the directory, "." and ".." left out, in no order.
int ListEntries(int directory, std::vector<std::string> &names);

// Makes an empty directory, a FIFO, or a symbolic link holding target.
int MakeDirectoryAt(int directory, const std::string &name, mode_t mode);
int MakeFifoAt(int directory, const std::string &name, mode_t mode);
int MakeLinkAt(int directory, const std::string &name, const std::string &target);

// Copies the whole of from (at its start) to the end of to: a shared
// extent where the file system has them (FICLONE), else copy_file_range,
// else plain reads and writes.
int CopyContents(int from, int to);

// Sets an open file's permission bits.
int SetMode(int fd, mode_t mode);

// Makes an open file's bytes, or a directory's entries, durable.
int Sync(int fd);

// Renames from to to within one directory, replacing what to names (a link
// there is replaced, never followed).
int RenameAt(int directory, const std::string &from, const std::string &to);

// Removes a file entry, or an empty directory.
int RemoveAt(int directory, const std::string &name);
int RemoveDirectoryAt(int directory, const std::string &name);

// Removes the empty directory at path (one that MakePrivateDirectory made).
int RemoveDirectory(const std::string &path);

// Takes the exclusive lock of an open file or directory (flock), or fails
// at once with EWOULDBLOCK when another open holds it.
int LockNoWait(int fd);

// Makes a new directory of mode 0700 from a pattern ending in XXXXXX
// (mkdtemp); the name made replaces the pattern.
int MakePrivateDirectory(std::string &pattern);

// True when path is a directory in memory (tmpfs) with the sticky bit set,
// as /dev/shm is: a place where anybody may make a directory of their own
// that nobody else may rename or remove.
bool IsStickyMemoryDirectory(const std::string &path);

}  // namespace contest::host
