// The system calls of grade-contest, one thin function each, so that the
// code above them reads as its algorithm and a test can see what each step
// asked of the system. Every function returns 0 or the errno value of its
// failure; none follows a link unless it says so. Linux (HostLinux.cpp).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace contest::host {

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

// Closes a descriptor (an interrupted close has closed it all the same).
void Close(int fd);

}  // namespace contest::host
