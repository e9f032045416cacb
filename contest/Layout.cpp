/*
 * Turns command arguments into task and contestant records and checks that they can stand side by
 * side on disk. LoadTask finds a checker, resolves its directory, reads the matching contest file
 * section and takes the directory's device and inode; ResolveContestant does the like for a
 * contestant. ReadDirectoryList and ListSubdirectories gather directory names. LayoutComplaint
 * comes last, since it compares the resolved paths and identities the two loaders fill in. Nothing
 * is shared between calls: failures travel as text, in an error argument, in Problem or as the
 * returned complaint.
 */
#include "contest/Layout.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "contest/Host.h"

namespace contest {

namespace {

// A test file's extension and the test's suffix, as in ".be1".
constexpr std::size_t TestExtensionBytes = sizeof InputExtension;

// The path resolved: absolute, every link followed.
std::optional<std::string> RealPath(const std::string &path, std::string &error) {
    // Given a null buffer, realpath allocates the result itself, so it is copied into a string and
    // then freed here.
    char *resolved = realpath(path.c_str(), nullptr);
    if (!resolved) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// A checker's name: more than the extension, ending in ".exe" in any case.
bool EndsWithExe(const std::string &name) {
    // ".exe" alone is refused and "a.exe" passes; the test also keeps the subtraction below from
    // wrapping round on a short name.
    if (name.size() <= 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char &c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".exe";
}

// A regular file, links followed.
bool IsRegularFile(const std::string &path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The one checker in a test directory, or an empty text with error set.
std::string FindChecker(const std::string &directory, std::string &error) {
    DIR *listing = opendir(directory.c_str());
    if (!listing) {
        error = std::strerror(errno);
        return "";
    }
    std::vector<std::string> found;
    while (dirent *entry = readdir(listing)) {
        std::string name = entry->d_name;
        // The regular file test keeps out a directory that happens to be named "x.exe". Whether
        // the file can be run is left to LoadTask.
        if (EndsWithExe(name) && IsRegularFile(directory + "/" + name)) found.push_back(name);
    }
    closedir(listing);
    // readdir gives names in no fixed order; sorting makes the list in the message the same each
    // time.
    std::sort(found.begin(), found.end());
    if (found.size() == 1) return found.front();
    std::string names;
    for (const std::string &name : found) names += (names.empty() ? "" : ", ") + name;
    error = found.empty() ? "holds no checker (a program TASK.exe)"
                          : "holds several checkers (" + names + "); name the one to use";
    return "";
}

// The last part of path; its directory goes to directory.
std::string SplitName(const std::string &path, std::string &directory) {
    std::size_t slash = path.find_last_of('/');
    // "T.exe" gives ".", "/T.exe" gives "/" and "a/b/T.exe" gives "a/b". Without the case for 0, a
    // checker in the root would get an empty directory.
    directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The device and inode of path, links followed.
std::optional<FileId> IdOf(const std::string &path) {
    struct stat info {};
    // On failure errno stays as stat left it, and LoadTask builds its message from it.
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// The path and each of its ancestors up to the root.
std::vector<std::string> SelfAndAncestors(std::string path) {
    std::vector<std::string> chain;
    // "/a/b" yields "/a/b", "/a" and "/". The root must be tested for by name, because cutting it
    // at its own slash gives "/" again and the loop would not end.
    while (true) {
        chain.push_back(path);
        std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || path == "/") break;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return chain;
}

// The contest file's path as the checker finds it beside itself: the exact
// name when it opens, else the lowest entry in byte order whose name differs
// only in letter case (VERSENY.DAT); the exact name when there is neither,
// so that the complaint names it.
std::string ContestFileIn(const std::string &testDir) {
    const std::string exact = ContestFileLeafName;
    // The root already ends in its slash, so it is dropped here to avoid "//" before the name.
    const std::string prefix = testDir == "/" ? "" : testDir;
    struct stat info {};
    if (stat((prefix + "/" + exact).c_str(), &info) == 0) return prefix + "/" + exact;
    int fd = -1;
    std::vector<std::string> entries;
    // If the directory cannot be opened, entries stays empty and the exact name is returned; the
    // error then appears when the file is read.
    if (host::OpenDirectory(testDir, fd) == 0) host::ListEntries(fd, entries);
    host::Close(fd);
    std::string best;
    for (const std::string &entry : entries)
        if (UpperAscii(entry) == UpperAscii(exact) && (best.empty() || entry < best)) best = entry;
    return prefix + "/" + (best.empty() ? exact : best);
}

// The names the checker makes from its path and the task name must fit its
// CheckerNameBytes: the contest file and a test's input or expected output
// (the test directory, its slash, one more slash, the name and the test's
// extension), and the contestant's files (the name and the test's extension).
std::string PathLengthComplaint(const TaskSetup &task) {
    // The contestant's files need no term of their own: name and extension alone are always
    // shorter than testFile, which adds the directory and two slashes. For a directory of 30 bytes
    // and a task name of 5, testFile is 37 plus TestExtensionBytes.
    const std::size_t contestFile = task.TestDir.size() + 1 + std::strlen(ContestFileLeafName);
    const std::size_t testFile = task.TestDir.size() + 2 + task.Section.Name.size() + TestExtensionBytes;
    const std::size_t longest = std::max(contestFile, testFile);
    if (longest <= CheckerNameBytes) return "";
    return "the checker reads file names of at most " + std::to_string(CheckerNameBytes) + " bytes, and " + task.TestDir + " makes names of " +
           std::to_string(longest) + "; move the test directory to a shorter path";
}

}  // namespace

std::string UpperAscii(std::string name) {
    // Bytes outside a to z stay as they are, accented letters included, whatever the locale.
    for (char &c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Runs from cheap checks to dependent ones, and stops at the first failure. The helpers put a bare
// reason in error, and most steps here then prefix it with the path concerned.
std::optional<TaskSetup> LoadTask(const std::string &argument, std::string &error) {
    struct stat info {};
    if (stat(argument.c_str(), &info) != 0) {
        error = argument + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string directory, checkerFile;
    if (S_ISDIR(info.st_mode)) {
        directory = argument;
        checkerFile = FindChecker(directory, error);
        if (checkerFile.empty()) {
            error = argument + ": " + error;
            return std::nullopt;
        }
    } else if (S_ISREG(info.st_mode)) {
        checkerFile = SplitName(argument, directory);
        if (!EndsWithExe(checkerFile)) {
            error = argument + ": a checker's name is its task's name and \".exe\"";
            return std::nullopt;
        }
    } else {
        error = argument + ": neither a test directory nor a checker";
        return std::nullopt;
    }

    TaskSetup task;
    // Only the directory is resolved, not the checker file: a linked checker must keep the name it
    // has here, since the task is looked up by that name below.
    std::optional<std::string> resolved = RealPath(directory, error);
    if (!resolved) {
        error = directory + ": " + error;
        return std::nullopt;
    }
    task.TestDir = *resolved;
    task.Checker = (task.TestDir == "/" ? "" : task.TestDir) + "/" + checkerFile;
    if (access(task.Checker.c_str(), X_OK) != 0) {
        error = task.Checker + ": the checker cannot be run: " + std::strerror(errno);
        return std::nullopt;
    }
    // Both branches above let through only names that passed EndsWithExe, so there are at least
    // five characters and cutting four leaves a name: "TASK.EXE" gives "TASK".
    const std::string base = checkerFile.substr(0, checkerFile.size() - 4);
    const std::string contestFile = ContestFileIn(task.TestDir);
    std::optional<report::ContestTask> section = report::ReadContestTask(contestFile, base, error);
    if (!section) {
        error = contestFile + ": " + error;
        return std::nullopt;
    }
    // From here on file names are built from Section.Name, as read from the contest file, not from
    // base.
    task.Section = std::move(*section);
    // Later code uses these counts as loop bounds and indexes TestSuffixes by test, so they must
    // be in range before the task is handed on.
    if (task.Section.Tests < 1 || task.Section.Tests > MaxTests || task.Section.Rows < 1 || task.Section.Rows > MaxRows) {
        error = contestFile + ": task " + task.Section.Name + " has " + std::to_string(task.Section.Tests) +
                " tests and " + std::to_string(task.Section.Rows) + " rows; a checker grades 1 to " + std::to_string(MaxTests) + " tests of 1 to " +
                std::to_string(MaxRows) + " rows";
        return std::nullopt;
    }
    // The name becomes part of file names: a slash would lead into another directory, and a NUL
    // would end the path early in system calls.
    if (task.Section.Name.find('/') != std::string::npos || task.Section.Name.find('\0') != std::string::npos) {
        error = contestFile + ": the task's name holds a slash or a NUL byte, which no file name can";
        return std::nullopt;
    }
    // Needs TestDir and Section.Name, so it follows both. It also overwrites error, which is
    // therefore empty on success.
    error = PathLengthComplaint(task);
    if (!error.empty()) return std::nullopt;
    task.Info = report::MakeTaskInfo(task.Section.Name, task.Section);
    std::optional<FileId> id = IdOf(task.TestDir);
    if (!id) {
        error = task.TestDir + ": " + std::strerror(errno);
        return std::nullopt;
    }
    task.Id = *id;
    return task;
}

// Does not fail outright: trouble goes into Problem and Resolved stays empty, which is the mark
// LayoutComplaint goes by.
ContestantDir ResolveContestant(const std::string &given) {
    ContestantDir contestant;
    contestant.Given = given;
    struct stat info {};
    if (stat(given.c_str(), &info) != 0) {
        contestant.Problem = errno == ENOENT ? "no such directory" : std::string("cannot be examined: ") + std::strerror(errno);
        return contestant;
    }
    if (!S_ISDIR(info.st_mode)) {
        contestant.Problem = "not a directory";
        return contestant;
    }
    std::string error;
    std::optional<std::string> resolved = RealPath(given, error);
    if (!resolved) {
        contestant.Problem = "cannot be resolved: " + error;
        return contestant;
    }
    contestant.Resolved = *resolved;
    // stat followed links, so this identity belongs to the directory itself, however it was named.
    contestant.Id = {info.st_dev, info.st_ino};
    return contestant;
}

bool ReadDirectoryList(const std::string &file, char separator, std::vector<std::string> &directories,
                       std::string &error) {
    std::ifstream opened;
    std::istream *in = &std::cin;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        if (!opened) {
            error = file + ": cannot be read";
            return false;
        }
        in = &opened;
    }
    std::string entry;
    // A last entry without a separator still counts: "a\n\nb" adds a and b. Entries are appended
    // to whatever directories already holds, and those read before an error stay there.
    while (std::getline(*in, entry, separator))
        if (!entry.empty()) directories.push_back(entry);
    // getline stops both at the end of input and on a read error; only bad() tells the second from
    // the first.
    if (in->bad()) {
        error = file + ": cannot be read";
        return false;
    }
    return true;
}

bool ListSubdirectories(const std::string &parent, std::vector<std::string> &directories, std::string &error) {
    DIR *listing = opendir(parent.c_str());
    if (!listing) {
        error = parent + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> names;
    while (dirent *entry = readdir(listing)) {
        std::string name = entry->d_name;
        // Besides hidden directories this drops "." and "..", which would bring in the parent
        // itself and its own parent.
        if (name.empty() || name[0] == '.') continue;
        struct stat info {};
        // lstat does not follow links, so a link to a directory is not taken for one.
        if (lstat((parent + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) names.push_back(name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    // A parent given as "x/" yields "x/name", not "x//name".
    const std::string prefix = parent.empty() || parent.back() == '/' ? parent : parent + "/";
    for (const std::string &name : names) directories.push_back(prefix + name);
    return true;
}

// Climbs from path to the root and compares identities, not text. For "/a/b/c" and the id of "/a",
// the third step matches. The deepest match wins, then the lowest index; which is left alone when
// nothing matches. The path must be resolved, since cutting text at slashes finds the true parents
// only without links or "..".
bool InsideAny(const std::string &path, const std::vector<FileId> &ids, std::size_t &which) {
    for (const std::string &step : SelfAndAncestors(path)) {
        std::optional<FileId> id = IdOf(step);
        if (!id) continue;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == *id) {
                which = i;
                return true;
            }
    }
    return false;
}

// Returns the first complaint it meets: tasks against each other, then each contestant against
// earlier ones and the test directories, then test directories against contestants.
std::string LayoutComplaint(const std::vector<TaskSetup> &tasks, const std::vector<ContestantDir> &contestants) {
    std::vector<FileId> testIds;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            // Comparing text is enough here, because LoadTask built both paths on resolved
            // directories.
            if (tasks[j].Checker == tasks[i].Checker) return "the checker " + tasks[i].Checker + " is named twice";
            if (tasks[j].Section.Name == tasks[i].Section.Name)
                return "two tasks are named " + tasks[i].Section.Name + " (" + tasks[j].TestDir + ", " +
                       tasks[i].TestDir + ")";
        }
        // One id per task in the same order, so an index from InsideAny can be used on tasks
        // directly.
        testIds.push_back(tasks[i].Id);
    }

    std::map<std::pair<dev_t, ino_t>, std::size_t> seen;
    std::vector<FileId> contestantIds;
    // Unresolved contestants are skipped, so positions in contestantIds drift from those in
    // contestants. If contestant 1 of 0 to 2 is skipped, contestantIds[1] belongs to contestant 2,
    // and this table says so.
    std::vector<std::size_t> contestantIndex;
    for (std::size_t i = 0; i < contestants.size(); ++i) {
        const ContestantDir &c = contestants[i];
        // These keep the default identity of zeros; two of them would otherwise be reported as the
        // same directory.
        if (c.Resolved.empty()) continue;
        // emplace keeps an existing entry, so on a repeat at->second is the index of the
        // contestant first seen there.
        auto [at, fresh] = seen.emplace(std::make_pair(c.Id.Device, c.Id.Inode), i);
        if (!fresh)
            return "the contestant directory " + c.Given + " is named twice (also as " + contestants[at->second].Given + ")";
        std::size_t which = 0;
        if (InsideAny(c.Resolved, testIds, which))
            return "the contestant directory " + c.Given + " is or lies inside the test directory " +
                   tasks[which].TestDir + "; a checker never runs in its own test material";
        contestantIds.push_back(c.Id);
        contestantIndex.push_back(i);
    }
    // Needs the complete contestantIds, hence a loop of its own. Equal directories were already
    // refused above, so a match here means the test directory lies deeper.
    for (const TaskSetup &task : tasks) {
        std::size_t which = 0;
        if (InsideAny(task.TestDir, contestantIds, which))
            return "the test directory " + task.TestDir + " lies inside the contestant directory " +
                   contestants[contestantIndex[which]].Given + ", where a contestant's program could change it";
    }
    return "";
}

}  // namespace contest
