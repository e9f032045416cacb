// Where each run happens: a private copy of the contestant's files of its
// task, in a directory of grade-contest's own, and the one step that puts a
// grade file the report accepted into the contestant's directory.
//
// The private directory is made at start-up (mode 0700, under $TMPDIR, else
// /dev/shm where it is in memory, else /tmp) and removed with everything in it at the end; each run gets a
// directory of its own inside it. A contestant's directory is only ever
// reached through the descriptor held for it (Held.h), and nothing in the
// copy leads out of the copy:
// - every entry whose name is one of the task's files (the program file,
//   each test's time file and output) in any letter case is copied under its
//   own name, so that the checker's own rule of letter case picks in the
//   copy what it would pick by hand; the old grade file under its exact name
//   only, the only name the checker looks at;
// - a regular file is copied with its permission bits (the program file
//   without its bytes: the checker never reads them), a file that cannot be
//   read as an empty file that nobody may read;
// - what the checker must not take for a file stands in the copy as a kind
//   it refuses, as by hand: a symbolic link as a link that leads nowhere, a
//   directory as an empty directory, a FIFO, device or socket, and a regular
//   file that is one of the test directories' own files (a hard link to the
//   expected output), as a FIFO.
#pragma once

#include <sys/stat.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "contest/Layout.h"

namespace contest {

// The files of the test directories, by device and inode (links followed,
// as the checker follows them).
class TestMaterial {
public:
    // Records every entry of each task's test directory; false with error
    // set when one cannot be listed.
    bool Record(const std::vector<TaskSetup> &tasks, std::string &error);
    bool Holds(const struct stat &info) const;

private:
    std::set<std::pair<dev_t, ino_t>> files_;
};

// The names the checker looks for in a contestant's directory, but the
// grade file's: the program file, then each test's time file and output;
// and the runner's record of the runs, which the report reads beside the
// grade file.
std::vector<std::string> TaskFileNames(const TaskSetup &task);

// A grade file put in place, or not: the run, and the system's words for
// the failure (empty when it is in place).
struct Installed {
    std::size_t Run = 0;
    std::string Error;
};

// Copies are made on the caller's thread, before each run; a finished run's
// grade file is put in place, and its copy removed, on threads of the
// workspace's own (one per checker at once), since the syncs of a file and
// of a directory take a while on a disk and the next runs need not wait for
// them.
class Workspace {
public:
    Workspace() = default;
    ~Workspace();
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    // Makes the private directory, records the test material and starts
    // threads workers; false with error set when any of it fails.
    bool Create(const std::vector<TaskSetup> &tasks, int threads, std::string &error);

    // Makes run's copy of the files of task in the contestant's directory
    // (its held descriptor); the copy's path goes to directory. False with
    // error set (and nothing left of the copy) when it cannot be made.
    bool Copy(std::size_t run, int contestant, const TaskSetup &task, std::string &directory, std::string &error);

    // Puts the grade file gradeName of run's copy into the contestant's
    // directory in one step: a temporary name of this process's own, created
    // exclusively, the bytes and the permission bits the checker gave the
    // file, a sync, a rename over gradeName and a sync of the directory.
    // False with error set when it fails: the contestant's directory then
    // holds what it held before.
    bool Install(std::size_t run, int contestant, const std::string &gradeName, std::string &error);

    // The same, on a thread of the workspace's, then the copy removed; the
    // outcome comes back through TakeInstalled.
    void InstallLater(std::size_t run, int contestant, const std::string &gradeName);

    // Removes run's copy and whatever its checker left in it (on a thread
    // of the workspace's, once Create has started them).
    void Discard(std::size_t run);

    // The grade files put in place, or not, since the last call.
    std::vector<Installed> TakeInstalled();

    // Waits until every grade file handed over is in place (or has failed)
    // and every copy handed over is removed.
    void Drain();

    // The private directory's path; empty before Create.
    const std::string &Root() const { return root_; }
    // The path of run's copy, where its checker runs and leaves its grade file.
    std::string RunDirectory(std::size_t run) const;

private:
    // A finished run handed to the threads: its copy's descriptor (theirs
    // from then on), and, when its grade file is to be put in place, the
    // contestant's directory and the name.
    struct Finishing {
        std::size_t Run = 0;
        int Copy = -1;
        int Contestant = -1;
        std::string GradeName;
    };

    int CopyEntry(int from, int to, const std::string &name, bool withBytes) const;
    int Stand(int to, const std::string &name, const struct stat &info) const;
    void HandOver(Finishing finishing);
    void Finish(const Finishing &finishing);
    void Work();
    void StopWorkers();

    std::string root_;
    int rootFd_ = -1;
    std::map<std::size_t, int> runs_;  // each run's copy not handed over: its descriptor
    TestMaterial material_;

    std::mutex lock_;  // guards the rest
    std::condition_variable wake_, idle_;
    std::deque<Finishing> queue_;
    std::size_t busy_ = 0;
    std::vector<Installed> installed_;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace contest
