// A host of in-memory files for the fuzz targets: every function of
// platform/Platform.h over a small file system kept in this process, so that
// one process can run the checker over and over without touching the disk.
//
// The file system has the directories "/", "/t/" and "/w/"; "/w/" is the
// current directory. Names are resolved as on POSIX: a relative name is taken
// in "/w/", and repeated separators count as one. Lookup follows the host
// interface: the exact name first, then the lowest entry of the directory
// whose name equals the last part ignoring ASCII letter case. A symbolic
// link is followed, or refused as a missing file where the open refuses
// links; every file has an identity, which a hard link shares.
//
// A replacement is written under the temporary name "<name>.<handle>-0.tmp"
// and takes its name at the commit, after which the interrupt is held, as on
// the real hosts. PlatformExit does not end the process: it removes any
// replacement under way, records the status and jumps back to the harness
// through MemoryExitTarget.
#pragma once

#include <csetjmp>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Drops every file, the console and any planned fault. Handle numbers are not
// reused across resets, so a handle left from an earlier run is invalid.
void MemoryReset();

// What a name resolves to, for the harness to place files where the checker
// will look for them.
std::string MemoryResolve(const std::string &name);

enum MemoryFileKind { MemoryRegular, MemoryReadOnly, MemorySpecial, MemorySymbolicLink };

// Places a file of a new identity. MemorySpecial stands for a FIFO, device
// or directory: it exists but cannot be opened. MemoryReadOnly grants write
// access to nobody. A MemorySymbolicLink's bytes are the name it points to,
// resolved as any name is when it is followed.
void MemoryPutFile(const std::string &name, const std::string &bytes, MemoryFileKind kind = MemoryRegular);
// Gives the file at existing a second name of the same identity: a hard
// link. Its bytes are a copy; the checker writes no file it reads.
void MemoryPutHardLink(const std::string &name, const std::string &existing);
bool MemoryFileExists(const std::string &name);
std::string MemoryFileBytes(const std::string &name);

// Names that a committed replacement took since the reset, in order.
const std::vector<std::string> &MemoryCommittedFiles();

// Every file there is, by resolved name: its kind and bytes. Temporary files
// of replacements under way are among them.
struct MemoryEntry {
    MemoryFileKind Kind;
    std::string Bytes;
    bool operator==(const MemoryEntry &) const = default;
};
std::map<std::string, MemoryEntry> MemoryFiles();

// Handles open at the moment (standard output not counted).
int MemoryOpenHandles();

// Everything handed to standard output, in order.
const std::string &MemoryConsole();

void MemorySetOwnPath(const std::string &path);

// Plans one fault: the n-th call (1 = the first after the reset) of
// PlatformOpen, PlatformIdentify, PlatformRead, PlatformWrite or
// PlatformClose, counted together, fails with the given number. 0 plans
// none.
void MemoryFailCall(int n, int failure);
// Plans the user's interrupt at the n-th such call instead, delivered as the
// hosts deliver it: a console write under way is finished first, and after
// PlatformHoldInterrupt the interrupt changes nothing.
void MemoryInterruptAtCall(int n);
// Whether the planned fault was delivered, and whether it hit a write to
// standard output.
bool MemoryFaultDelivered();
bool MemoryFaultHitConsole();

// Where PlatformExit jumps (with value 1); it aborts when this is null.
extern std::jmp_buf *MemoryExitTarget;
// The status of the last PlatformExit.
extern int MemoryExitStatus;

// Position of the host's read pointer of a handle, -1 for an unknown handle.
long MemoryReadPosition(PlatformHandle handle);
