// The host layer over in-memory files, for the fuzz targets.
#include "PlatformMemory.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

struct MemoryFile {
    std::string Bytes;
    MemoryFileKind Kind = MemoryRegular;
    uint64_t Identity = 0;
};

// What the exact open reports for a symbolic link while links are refused:
// the name exists, so no other letter case is looked for.
constexpr int LinkRefused = -1;
// Links followed in a row before a name counts as missing, as ELOOP does.
constexpr int LinkDepth = 8;

// Path is a key into Files, looked up again at each read and write, so a handle sees bytes put
// under that name after it was opened. Position serves reading and writing alike.
struct OpenEntry {
    std::string Path;
    long Position = 0;
    bool CanRead = false;
    bool CanWrite = false;
};

// Each name ends in a slash because IsDirectory compares whole strings, and DirectoryPart keeps
// the slash.
const char *const Directories[] = {"/", "/t/", "/w/"};
const char CurrentDirectory[] = "/w/";

std::map<std::string, MemoryFile> Files;
std::map<intptr_t, OpenEntry> Handles;
// Never reset: a handle of an earlier run must not name a file of this one.
intptr_t NextHandle = 1000;
uint64_t NextIdentity = 1;
// Below the first NextHandle value, so no handle from NewHandle can be taken for the console.
constexpr intptr_t StandardOutputValue = 1;
// Replacements under way: handle value, then the name each is to take.
std::map<intptr_t, std::string> Replacements;
bool InterruptHeld = false;
std::string Console;
std::vector<std::string> Committed;
std::string OwnPath;

// The fault plan. CountCall raises CallCount before comparing, so the first call is 1 and a
// FaultCall of 0 never matches.
int CallCount = 0;
int FaultCall = 0;
int FaultFailure = 0;
bool FaultIsInterrupt = false;
bool FaultDelivered = false;
bool FaultHitConsole = false;

bool IsDirectory(const std::string &path) {
    for (const char *directory : Directories)
        if (path == directory) return true;
    return false;
}

// Up to and including the last slash: "/w/in.txt" gives "/w/".
std::string DirectoryPart(const std::string &path) {
    size_t last = path.rfind('/');
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringAsciiCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// The interrupt as the hosts deliver it: a console write under way is
// finished first, and once the run is ending it changes nothing.
void DeliverInterrupt(const unsigned char *consoleBytes, int consoleCount) {
    // Held: return before touching the console. CountCall then lets the write go ahead, and
    // PlatformWrite appends the bytes itself, so they appear once either way.
    if (InterruptHeld) return;
    if (consoleBytes != nullptr) Console.append(reinterpret_cast<const char *>(consoleBytes), static_cast<size_t>(consoleCount));
    PlatformExit(255);
}

// Counts a call and delivers the planned fault; returns the failure number
// this call must report, 0 when it goes ahead. For a console write, the
// bytes are what the interrupt finishes writing.
int CountCall(bool console, const unsigned char *consoleBytes = nullptr, int consoleCount = 0) {
    // FaultDelivered is cleared only by MemoryReset, so at most one fault falls in a run, even if
    // another is planned after it.
    if (++CallCount != FaultCall || FaultDelivered) return 0;
    // Both flags are set before the interrupt is delivered, because PlatformExit jumps away and
    // nothing after it here would run.
    FaultDelivered = true;
    FaultHitConsole = console;
    if (FaultIsInterrupt) {
        DeliverInterrupt(consoleBytes, consoleCount);
        return 0;
    }
    return FaultFailure;
}

PlatformHandle NewHandle(const OpenEntry &entry) {
    intptr_t value = NextHandle++;
    Handles[value] = entry;
    return PlatformHandle{value};
}

// A file of a new identity.
MemoryFile NewFile(const std::string &bytes, MemoryFileKind kind) { return MemoryFile{bytes, kind, NextIdentity++}; }

int OpenExact(const std::string &path, PlatformOpenMode mode, PlatformLinkRule links, PlatformHandle *handle,
              int depth = 0) {
    auto found = Files.find(path);
    if (found == Files.end()) return 2;
    if (found->second.Kind == MemorySymbolicLink) {
        if (links == RefuseLinks) return LinkRefused;
        if (depth == LinkDepth) return 2;
        std::string target = MemoryResolve(found->second.Bytes);
        if (!IsDirectory(DirectoryPart(target))) return 3;
        if (IsDirectory(target)) return 5;
        return OpenExact(target, mode, links, handle, depth + 1);
    }
    if (found->second.Kind == MemorySpecial) return 5;
    if (mode != OpenExistingForReading && found->second.Kind == MemoryReadOnly) return 5;
    OpenEntry entry;
    entry.Path = path;
    entry.CanRead = true;
    entry.CanWrite = mode != OpenExistingForReading;
    *handle = NewHandle(entry);
    return 0;
}

// A refused link fails as a missing file does.
int Reported(int failure) { return failure == LinkRefused ? 2 : failure; }

// Drops the temporary file, its handle and its record; a value that is no replacement under way
// changes nothing. The file goes first, since its name is held in the handle's entry.
void RemoveReplacementFile(intptr_t value) {
    auto found = Replacements.find(value);
    if (found == Replacements.end()) return;
    auto open = Handles.find(value);
    if (open != Handles.end()) {
        Files.erase(open->second.Path);
        Handles.erase(open);
    }
    Replacements.erase(found);
}

}  // namespace

std::jmp_buf *MemoryExitTarget = nullptr;
int MemoryExitStatus = -1;

// Starts a run afresh, except for NextHandle and MemoryExitTarget, which keep their values.
void MemoryReset() {
    Files.clear();
    Handles.clear();
    Console.clear();
    Committed.clear();
    OwnPath = "/t/ABC.exe";
    CallCount = FaultCall = FaultFailure = 0;
    FaultIsInterrupt = FaultDelivered = FaultHitConsole = false;
    Replacements.clear();
    InterruptHeld = false;
    MemoryExitStatus = -1;
}

// "in.txt" becomes "/w/in.txt" and "/t//a" becomes "/t/a". An empty name becomes "/w/", a
// directory, which PlatformOpen refuses with 5. "." and ".." are not interpreted.
std::string MemoryResolve(const std::string &name) {
    std::string path = !name.empty() && name[0] == '/' ? name : CurrentDirectory + name;
    std::string collapsed;
    for (char c : path)
        if (c != '/' || collapsed.empty() || collapsed.back() != '/') collapsed += c;
    return collapsed;
}

void MemoryPutFile(const std::string &name, const std::string &bytes, MemoryFileKind kind) {
    Files[MemoryResolve(name)] = NewFile(bytes, kind);
}

void MemoryPutHardLink(const std::string &name, const std::string &existing) {
    Files[MemoryResolve(name)] = Files.at(MemoryResolve(existing));
}

bool MemoryFileExists(const std::string &name) { return Files.count(MemoryResolve(name)) != 0; }

// A missing file and an empty one both give an empty string; MemoryFileExists tells them apart.
std::string MemoryFileBytes(const std::string &name) {
    auto found = Files.find(MemoryResolve(name));
    return found == Files.end() ? std::string() : found->second.Bytes;
}

const std::vector<std::string> &MemoryCommittedFiles() { return Committed; }

std::map<std::string, MemoryEntry> MemoryFiles() {
    std::map<std::string, MemoryEntry> all;
    for (const auto &[name, file] : Files) all[name] = MemoryEntry{file.Kind, file.Bytes};
    return all;
}

int MemoryOpenHandles() { return static_cast<int>(Handles.size()); }

const std::string &MemoryConsole() { return Console; }

void MemorySetOwnPath(const std::string &path) { OwnPath = path; }

// Replaces any earlier plan but does not restart the count: after two opens, the next call is
// number 3.
void MemoryFailCall(int n, int failure) {
    FaultCall = n;
    FaultFailure = failure;
    FaultIsInterrupt = false;
}

void MemoryInterruptAtCall(int n) {
    FaultCall = n;
    FaultFailure = 0;
    FaultIsInterrupt = true;
}

bool MemoryFaultDelivered() { return FaultDelivered; }

bool MemoryFaultHitConsole() { return FaultHitConsole; }

// This is how far the host has been read. A buffering reader stands behind it by the bytes it has
// not yet used.
long MemoryReadPosition(PlatformHandle handle) {
    auto found = Handles.find(handle.Value);
    return found == Handles.end() ? -1 : found->second.Position;
}

// ---- The host interface ---------------------------------------------------

const char PlatformSeparator[] = "/";

void PlatformStart() {}

PlatformHandle PlatformStandardOutput() { return PlatformHandle{StandardOutputValue}; }

void PlatformHoldInterrupt() { InterruptHeld = true; }

// Cuts the path at capacity and adds no terminating zero; the caller must go by the returned
// length.
int PlatformOwnPath(char *path, int capacity) {
    int length = static_cast<int>(OwnPath.size()) < capacity ? static_cast<int>(OwnPath.size()) : capacity;
    memcpy(path, OwnPath.data(), static_cast<size_t>(length));
    return length;
}

int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformLinkRule links, PlatformHandle *handle) {
    if (int failure = CountCall(false)) return failure;
    std::string path = MemoryResolve(name);
    std::string directory = DirectoryPart(path);
    if (!IsDirectory(directory)) return 3;
    if (IsDirectory(path)) return 5;
    int failure = OpenExact(path, mode, links, handle);
    if (failure != 2) return Reported(failure);
    // No file of exactly this name: the lowest entry that matches ignoring case.
    std::string lastPart = path.substr(directory.size());
    const std::string *best = nullptr;
    for (const auto &[entry, file] : Files)
        if (DirectoryPart(entry) == directory && EqualIgnoringAsciiCase(entry.substr(directory.size()), lastPart) &&
            (best == nullptr || entry < *best))
            best = &entry;
    return best == nullptr ? 2 : Reported(OpenExact(*best, mode, links, handle));
}

int PlatformIdentify(PlatformHandle handle, PlatformFileIdentity *identity) {
    if (int failure = CountCall(false)) return failure;
    auto found = Handles.find(handle.Value);
    if (found == Handles.end()) return PlatformOtherFailure;
    identity->Volume = 1;
    identity->Index = Files[found->second.Path].Identity;
    return 0;
}

int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got) {
    *got = 0;
    if (int failure = CountCall(false)) return failure;
    auto found = Handles.find(handle.Value);
    if (found == Handles.end() || !found->second.CanRead) return PlatformOtherFailure;
    const std::string &bytes = Files[found->second.Path].Bytes;
    // Negative when the file was replaced by a shorter one after the handle moved on; that reads
    // as the end. With 10 bytes, position 8 and capacity 4, this call gives 2 bytes and the next
    // gives 0.
    long left = static_cast<long>(bytes.size()) - found->second.Position;
    long count = left < 0 ? 0 : left < capacity ? left : capacity;
    if (count > 0) memcpy(buffer, bytes.data() + found->second.Position, static_cast<size_t>(count));
    found->second.Position += count;
    *got = static_cast<int>(count);
    return 0;
}

int PlatformWrite(PlatformHandle handle, const unsigned char *bytes, int count) {
    bool console = handle.Value == StandardOutputValue;
    // The console bytes go along so that an interrupt can finish this write before the run ends.
    if (int failure = CountCall(console, console ? bytes : nullptr, count)) return failure;
    if (console) {
        Console.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
        return 0;
    }
    auto found = Handles.find(handle.Value);
    if (found == Handles.end() || !found->second.CanWrite) return PlatformOtherFailure;
    std::string &stored = Files[found->second.Path].Bytes;
    size_t at = static_cast<size_t>(found->second.Position);
    // Grows the file only when the write passes its end: 4 bytes at position 8 of a 10-byte file
    // make it 12. A shorter write leaves the old tail in place.
    if (stored.size() < at + static_cast<size_t>(count)) stored.resize(at + static_cast<size_t>(count));
    memcpy(stored.data() + at, bytes, static_cast<size_t>(count));
    found->second.Position += count;
    return 0;
}

int PlatformClose(PlatformHandle handle) {
    // A handle of an earlier run (a file record that the harness cannot
    // reach still holds it) is refused without being counted, so that a
    // planned fault falls on the same call whatever ran before.
    if (Handles.count(handle.Value) == 0) return PlatformOtherFailure;
    int failure = CountCall(false);
    // A close that fails still lets the handle go, as close(2) does.
    Handles.erase(handle.Value);
    return failure;
}

void PlatformExit(int status) {
    while (!Replacements.empty()) RemoveReplacementFile(Replacements.begin()->first);
    MemoryExitStatus = status;
    if (MemoryExitTarget == nullptr) abort();
    std::longjmp(*MemoryExitTarget, 1);
}

int PlatformCreateReplacement(const char *name, PlatformHandle *handle) {
    if (int failure = CountCall(false)) return failure;
    std::string path = MemoryResolve(name);
    if (!IsDirectory(DirectoryPart(path))) return 3;
    if (IsDirectory(path)) return 5;
    auto found = Files.find(path);
    if (found != Files.end() && found->second.Kind != MemoryRegular) return 5;
    OpenEntry entry;
    entry.Path = path + "." + std::to_string(NextHandle) + "-0.tmp";
    entry.CanWrite = true;
    Files[entry.Path] = NewFile("", MemoryRegular);
    *handle = NewHandle(entry);
    Replacements[handle->Value] = path;
    return 0;
}

int PlatformCommitReplacement(PlatformHandle handle) {
    auto replacement = Replacements.find(handle.Value);
    if (replacement == Replacements.end()) return PlatformOtherFailure;
    // A failed commit discards the replacement and leaves the target as it was. The handle is gone
    // too, so a second commit gives PlatformOtherFailure.
    if (int failure = CountCall(false)) {
        RemoveReplacementFile(handle.Value);
        return failure;
    }
    // The rename is the run's result: the interrupt is held from here on.
    InterruptHeld = true;
    const std::string name = replacement->second;
    const std::string temporary = Handles[handle.Value].Path;
    Committed.push_back(name);
    // Takes the exact name given at creation, with no search ignoring case: committing "abc.grd"
    // beside "ABC.grd" leaves two files.
    Files[name] = Files[temporary];
    Files.erase(temporary);
    Handles.erase(handle.Value);
    Replacements.erase(replacement);
    return 0;
}

// Does nothing after a commit, successful or failed, since the record is already gone. It is not
// counted in the fault plan.
void PlatformDiscardReplacement(PlatformHandle handle) { RemoveReplacementFile(handle.Value); }
