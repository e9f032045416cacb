// End-to-end fixtures as data: the entries a case places in the test and
// contestant directories (plain, read-only, a directory or a FIFO in place of
// a file), and the checks of what a run left behind.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Sandbox.h"

enum class Side { Tests, Work };

// What stands under an entry's name. Absent drops an entry of the same side
// and name from the entries it is merged over.
enum class Kind { File, ReadOnlyFile, Directory, Fifo, Absent };

struct Entry {
    Side Where;
    std::string Name;
    std::string Bytes;
    Kind What = Kind::File;
};

inline std::string PathOf(const Sandbox &box, Side side, const std::string &name) {
    return (side == Side::Tests ? box.TestDir() : box.WorkDir()) + "/" + name;
}

// Puts one entry in place. A read-only file grants write access to nobody.
inline void Place(const Sandbox &box, const Entry &entry) {
    std::string path = PathOf(box, entry.Where, entry.Name);
    switch (entry.What) {
    case Kind::File: WriteBytes(path, entry.Bytes); break;
    case Kind::ReadOnlyFile:
        WriteBytes(path, entry.Bytes);
        if (chmod(path.c_str(), 0444) != 0) throw std::runtime_error("chmod failed: " + path);
        break;
    case Kind::Directory: std::filesystem::create_directory(path); break;
    case Kind::Fifo:
        if (mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed: " + path);
        break;
    case Kind::Absent: break;
    }
}

inline void PlaceAll(const Sandbox &box, const std::vector<Entry> &entries) {
    for (const Entry &entry : entries) Place(box, entry);
}

// base with every entry of changes put over it: an entry of the same side and
// name is replaced (or dropped, for Absent), any other is added.
inline std::vector<Entry> Merged(std::vector<Entry> base, const std::vector<Entry> &changes) {
    for (const Entry &change : changes) {
        std::erase_if(base, [&](const Entry &old) { return old.Where == change.Where && old.Name == change.Name; });
        if (change.What != Kind::Absent) base.push_back(change);
    }
    return base;
}

// What stands under a name: its type, permission bits, and its bytes or the
// target of a link.
struct EntryState {
    char Type;  // f file, d directory, p FIFO, l link, ? anything else
    mode_t Mode;
    std::string Content;
    bool operator==(const EntryState &) const = default;
};

inline void PrintTo(const EntryState &e, std::ostream *os) {
    *os << e.Type << " " << std::oct << e.Mode << std::dec << " " << ::testing::PrintToString(e.Content);
}

// A whole directory by name: a file left behind under any name shows.
using Listing = std::map<std::string, EntryState>;

inline Listing ListingOf(const std::string &directory) {
    Listing listing;
    for (const auto &item : std::filesystem::directory_iterator(directory)) {
        std::string path = item.path().string();
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) continue;
        EntryState state{'?', static_cast<mode_t>(info.st_mode & 07777), ""};
        if (S_ISREG(info.st_mode)) state = {'f', state.Mode, ReadBytes(path)};
        if (S_ISDIR(info.st_mode)) state.Type = 'd';
        if (S_ISFIFO(info.st_mode)) state.Type = 'p';
        if (S_ISLNK(info.st_mode)) state = {'l', 0, std::filesystem::read_symlink(path).string()};
        listing[item.path().filename().string()] = state;
    }
    return listing;
}

// The names alone, for a directory that holds a file too large to read whole.
inline std::set<std::string> NamesIn(const std::string &directory) {
    std::set<std::string> names;
    for (const auto &item : std::filesystem::directory_iterator(directory)) names.insert(item.path().filename().string());
    return names;
}

// listing with name a regular file of these bytes and this mode.
inline Listing WithGrade(Listing listing, const std::string &name, const std::string &bytes, mode_t mode) {
    listing[name] = EntryState{'f', mode, bytes};
    return listing;
}

// The permission bits that creating a file with 0666 gives under the
// process's umask.
inline mode_t CreatedMode() {
    mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// listing after a run that wrote bytes as the grade file name: a regular
// file that keeps the bits of the one it replaced, or a new one's.
inline Listing WithNewGrade(const Listing &listing, const std::string &name, const std::string &bytes) {
    auto old = listing.find(name);
    mode_t mode = old != listing.end() && old->second.Type == 'f' ? old->second.Mode : CreatedMode();
    return WithGrade(listing, name, bytes, mode);
}

// Standard output is exactly before, then, when runError is nonzero, the
// run-time error line of that number with a location of the documented form;
// with place (a number of support/SourceNumbers.h) the location must name
// that source file.
inline ::testing::AssertionResult StdOutIs(const std::string &actual, const std::string &before, int runError,
                                           int place = -1) {
    if (runError == 0) {
        if (actual == before) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "standard output " << ::testing::PrintToString(actual)
                                             << ", expected " << ::testing::PrintToString(before);
    }
    char line[40];
    std::snprintf(line, sizeof line, "Runtime error %03d at ", runError);
    char file[16] = "SSSS";
    if (place >= 0) std::snprintf(file, sizeof file, "%04X", static_cast<unsigned>(place));
    std::regex location((place >= 0 ? std::string(file) : "[0-9A-F]{4}") + ":[0-9A-F]{4}\\.\r\n");
    std::string head = before + line;
    if (actual.size() >= head.size() && actual.compare(0, head.size(), head) == 0 &&
        std::regex_match(actual.substr(head.size()), location))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "standard output " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(head + file + ":OOOO.\r\n");
}

// Bytes of every value in a fixed pseudo-random order, first a token byte that
// no number starts with.
inline std::string Garbage(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char &c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    bytes[0] = '\xFF';
    return bytes;
}

// ---- Task ABC with one test ---------------------------------------------------

// The contest file of task ABC: one test, one row of maximum score 1, the
// time limit given.
inline Entry AbcContest(const std::string &limit = "1") {
    return {Side::Tests, "verseny.dat", CrLf({"1", "ABC", limit, "1", "1", "1"})};
}

// Task ABC with one test, ready and answered correctly: the answer 1 2 3 of
// the values 1..5, the output 3 1 2, run in 18 ticks, and the contestant's
// program file.
inline std::vector<Entry> AbcOneTest(const std::string &limit = "1") {
    return {AbcContest(limit),
            {Side::Tests, "ABC.be1", CrLf({"5 3 0"})},
            {Side::Tests, "ABC.ki1", CrLf({"1 2 3"})},
            {Side::Work, "ABC.exe", ""},
            {Side::Work, "ABC.st1", TimeFile(18)},
            {Side::Work, "ABC.ki1", CrLf({"3 1 2"})}};
}

// The grade file of task ABC's one test: its score, its message, its time.
inline std::string AbcGrade(const std::string &message, const std::string &time = "18", const std::string &score = "  0") {
    return CrLf({score, " 1.1 " + message, time + " "});
}

// What AbcOneTest gives as it stands.
inline std::string AbcJudged() { return AbcGrade("HELYES", "18", "  1"); }
