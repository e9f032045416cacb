// The contest as grade-contest finds it on disk: each task's test directory
// with its checker and its contest file section, each contestant's
// directory, and the checks that keep a checker out of the test material:
// no contestant directory is, or lies inside, a test directory, and no test
// directory lies inside a contestant's.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "report/CheckerContract.h"
#include "report/Contestants.h"
#include "report/ContestFile.h"

namespace contest {

// How much of a file name the checker uses (CheckerContract.h), as a size.
constexpr std::size_t CheckerNameBytes = FileNameLimit;

// A name as the checker compares names when it looks for one in another
// letter case: its ASCII letters upper-cased.
std::string UpperAscii(std::string name);

// A file's identity: its device and inode.
struct FileId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileId &other) const { return Device == other.Device && Inode == other.Inode; }
};

// One task: its test directory (resolved, without a trailing slash), the
// checker's path in it (the directory resolved, the file name as it stands,
// so a link keeps its own name), its section of the contest file (read as
// the checker reads it: Section.Name is the name the checker writes its
// grade file under) and what the report checks its grade files against.
struct TaskSetup {
    std::string TestDir;
    std::string Checker;
    report::ContestTask Section;
    report::TaskInfo Info;
    FileId Id;
};

// Loads a task from an argument naming its test directory (holding exactly
// one checker, a file whose name ends in ".exe" in any letter case) or the
// checker itself. Nothing, with error set, when the directory, the checker or
// the contest file will not do, or when its paths are longer than the
// checker's file names (CheckerNameBytes) allow.
std::optional<TaskSetup> LoadTask(const std::string &argument, std::string &error);

// A contestant's directory: as it was named, and resolved (an absolute path
// without links). Problem is set, and Resolved empty, when it is no usable
// directory; such a contestant gets a row saying so and no run.
struct ContestantDir {
    std::string Given;
    std::string Resolved;
    std::string Problem;
    FileId Id;
};

ContestantDir ResolveContestant(const std::string &given);

// The directories named in a list file, one per line (separator '\n') or
// NUL-separated ('\0'); empty entries are skipped. "-" reads standard input.
bool ReadDirectoryList(const std::string &file, char separator, std::vector<std::string> &directories,
                       std::string &error);

// The subdirectories of parent (not links, not names beginning with a dot),
// in byte order of their names, each as parent + "/" + name.
bool ListSubdirectories(const std::string &parent, std::vector<std::string> &directories, std::string &error);

// What is wrong with running these tasks in these directories, or an empty
// text: a contestant directory that is a test directory or lies inside one,
// a test directory inside a contestant directory, the same contestant
// directory twice, the same checker or task name twice (several tasks may
// share one test directory, each named by its checker).
std::string LayoutComplaint(const std::vector<TaskSetup> &tasks, const std::vector<ContestantDir> &contestants);

// True when path (resolved) is one of the directories in ids or lies inside
// one; the one found goes to which.
bool InsideAny(const std::string &path, const std::vector<FileId> &ids, std::size_t &which);

}  // namespace contest
