#include "contest/Workspace.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "contest/Host.h"
#include "report/CheckerContract.h"

namespace contest {

namespace {

// How many temporary names are tried in a contestant's directory when one is
// taken (a contestant may plant them).
constexpr int TemporaryNameTries = 100;

// Where a copied link leads: a name in the run's own directory that nothing
// ever takes (the checker creates only its grade file's temporary names).
const char NowhereTarget[] = ".grade-contest-link-not-followed";

// Threads that put grade files in place: more would only wait on the same
// disk.
constexpr int MaxWorkers = 16;
constexpr std::size_t WaitingPerWorker = 4;

// The bits a copy keeps: read, write and execute, never set-id.
constexpr mode_t KeptBits = 0777;

// The system's words for a failure.
std::string Words(int failure) { return std::strerror(failure); }

// The directory the private one is made in: $TMPDIR when it is an absolute
// path; else /dev/shm when it is in memory, since the checker syncs its
// grade file and its directory, which in a copy that is removed afterwards
// is time lost on a disk; else /tmp.
std::string TemporaryParent() {
    const char *chosen = std::getenv("TMPDIR");
    std::string parent = chosen && chosen[0] == '/' ? chosen
                         : host::IsStickyMemoryDirectory("/dev/shm") ? "/dev/shm"
                                                                     : "/tmp";
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    return parent;
}

// Removes every entry of a directory of ours (a stand-in directory of a copy
// is empty), then the directory itself from its parent.
void RemoveTree(int parent, const std::string &name) {
    int fd = -1;
    if (host::OpenDirectoryAt(parent, name, fd) == 0) {
        std::vector<std::string> entries;
        host::ListEntries(fd, entries);
        for (const std::string &entry : entries)
            if (host::RemoveAt(fd, entry) != 0) RemoveTree(fd, entry);
        host::Close(fd);
    }
    host::RemoveDirectoryAt(parent, name);
}

// Writes the open file from as a new file name of directory in one step
// (see Workspace::Install). The temporary file is removed when any step
// before the rename fails.
int PutInOneStep(int directory, const std::string &name, int from, mode_t mode) {
    std::string temporary;
    int to = -1;
    int failure = EEXIST;
    for (int attempt = 0; attempt < TemporaryNameTries && failure == EEXIST; ++attempt) {
        temporary = name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
        failure = host::CreateExclusive(directory, temporary, to);
    }
    if (failure != 0) return failure;
    failure = host::CopyContents(from, to);
    if (failure == 0) failure = host::SetMode(to, mode);
    if (failure == 0) failure = host::Sync(to);
    host::Close(to);
    if (failure == 0) failure = host::RenameAt(directory, temporary, name);
    if (failure != 0) {
        host::RemoveAt(directory, temporary);
        return failure;
    }
    // Its failure is not the run's: the new file is in place, whole.
    host::Sync(directory);
    return 0;
}

// The name a run's copy has inside the private directory.
std::string RunDirectoryName(std::size_t run) { return "run" + std::to_string(run); }

}  // namespace

bool TestMaterial::Record(const std::vector<TaskSetup> &tasks, std::string &error) {
    for (const TaskSetup &task : tasks) {
        int fd = -1;
        std::vector<std::string> entries;
        int failure = host::OpenDirectory(task.TestDir, fd);
        if (failure == 0) failure = host::ListEntries(fd, entries);
        if (failure != 0) {
            host::Close(fd);
            error = task.TestDir + ": " + Words(failure);
            return false;
        }
        for (const std::string &entry : entries) {
            struct stat info {};
            if (host::StatFollowingLinks(fd, entry, info) == 0) files_.emplace(info.st_dev, info.st_ino);
        }
        host::Close(fd);
    }
    return true;
}

bool TestMaterial::Holds(const struct stat &info) const { return files_.count({info.st_dev, info.st_ino}) > 0; }

std::vector<std::string> TaskFileNames(const TaskSetup &task) {
    const std::string &base = task.Section.Name;
    std::vector<std::string> names{base + ".exe"};
    for (int test = 0; test < task.Section.Tests && test < MaxTests; ++test) {
        names.push_back(base + TimeExtension + TestSuffixes[test]);
        names.push_back(base + OutputExtension + TestSuffixes[test]);
    }
    // The runner's record of the runs: the report reads it beside the grade
    // file, in the copy, for its marks (it changes no score).
    names.push_back(base + ".run");
    for (std::string &name : names) name = name.substr(0, CheckerNameBytes);
    return names;
}

std::string Workspace::RunDirectory(std::size_t run) const { return root_ + "/" + RunDirectoryName(run); }

Workspace::~Workspace() {
    StopWorkers();
    while (!runs_.empty()) Discard(runs_.begin()->first);
    if (rootFd_ < 0) return;
    std::vector<std::string> leftovers;
    host::ListEntries(rootFd_, leftovers);
    for (const std::string &entry : leftovers) RemoveTree(rootFd_, entry);
    host::Close(rootFd_);
    host::RemoveDirectory(root_);
}

bool Workspace::Create(const std::vector<TaskSetup> &tasks, int threads, std::string &error) {
    std::string pattern = TemporaryParent() + "/grade-contest-XXXXXX";
    if (int failure = host::MakePrivateDirectory(pattern)) {
        error = "a private directory cannot be made in " + TemporaryParent() + ": " + Words(failure);
        return false;
    }
    root_ = pattern;
    if (int failure = host::OpenDirectory(root_, rootFd_)) {
        error = root_ + ": " + Words(failure);
        return false;
    }
    if (!material_.Record(tasks, error)) return false;
    // The workers take no signal: the interrupts and SIGCHLD are the main
    // loop's.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    for (int i = 0; i < std::min(threads, MaxWorkers); ++i) workers_.emplace_back([this] { Work(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return true;
}

bool Workspace::Copy(std::size_t run, int contestant, const TaskSetup &task, std::string &directory, std::string &error) {
    const std::string name = RunDirectoryName(run);
    int to = -1;
    int failure = host::MakeDirectoryAt(rootFd_, name, 0700);
    if (failure == 0) failure = host::OpenDirectoryAt(rootFd_, name, to);
    if (failure != 0) {
        host::RemoveDirectoryAt(rootFd_, name);
        error = "the private copy cannot be made: " + Words(failure);
        return false;
    }
    runs_[run] = to;

    std::vector<std::string> listing;
    failure = host::ListEntries(contestant, listing);
    const std::vector<std::string> names = TaskFileNames(task);
    const std::string program = UpperAscii(names.front());
    std::set<std::string> wanted;
    for (const std::string &wantedName : names) wanted.insert(UpperAscii(wantedName));
    std::sort(listing.begin(), listing.end());
    for (const std::string &entry : listing) {
        if (failure != 0) break;
        const std::string upper = UpperAscii(entry);
        if (entry.size() <= CheckerNameBytes && wanted.count(upper) > 0)
            failure = CopyEntry(contestant, to, entry, upper != program);
    }
    if (failure == 0) failure = CopyEntry(contestant, to, task.Info.GradeName, true);
    if (failure != 0) {
        Discard(run);
        error = "the contestant's files cannot be copied: " + Words(failure);
        return false;
    }
    directory = RunDirectory(run);
    return true;
}

// Copies one entry of the contestant's directory into the run's copy, or
// what stands for it there; an entry gone meanwhile is not copied.
int Workspace::CopyEntry(int from, int to, const std::string &name, bool withBytes) const {
    int fd = -1;
    struct stat info {};
    int failure = host::OpenIfRegular(from, name, fd, info);
    if (failure == ENOENT) return 0;
    if (failure == EACCES) {
        // The grader may not read it: a file nobody may read stands for it.
        int made = -1;
        failure = host::CreateExclusive(to, name, made);
        if (failure == 0) failure = host::SetMode(made, 0);
        host::Close(made);
        return failure;
    }
    if (failure != 0) return failure;
    if (fd < 0 || material_.Holds(info)) {
        host::Close(fd);
        return Stand(to, name, info);
    }
    int made = -1;
    failure = host::CreateExclusive(to, name, made);
    if (failure == 0 && withBytes) failure = host::CopyContents(fd, made);
    if (failure == 0) failure = host::SetMode(made, info.st_mode & KeptBits);
    host::Close(made);
    host::Close(fd);
    return failure;
}

// What stands in the copy for an entry the checker must refuse: a link that
// leads nowhere for a link, an empty directory for a directory, a FIFO for
// anything else (a FIFO, device or socket, or a file of the test material).
int Workspace::Stand(int to, const std::string &name, const struct stat &info) const {
    if (S_ISLNK(info.st_mode)) return host::MakeLinkAt(to, name, NowhereTarget);
    if (S_ISDIR(info.st_mode)) return host::MakeDirectoryAt(to, name, 0700);
    return host::MakeFifoAt(to, name, 0600);
}

bool Workspace::Install(std::size_t run, int contestant, const std::string &gradeName, std::string &error) {
    auto found = runs_.find(run);
    if (found == runs_.end()) {
        error = "no private copy";
        return false;
    }
    int fd = -1;
    struct stat info {};
    int failure = host::OpenIfRegular(found->second, gradeName, fd, info);
    if (failure == 0 && fd < 0) failure = EINVAL;
    if (failure == 0) failure = PutInOneStep(contestant, gradeName, fd, info.st_mode & KeptBits);
    host::Close(fd);
    if (failure != 0) error = Words(failure);
    return failure == 0;
}

void Workspace::InstallLater(std::size_t run, int contestant, const std::string &gradeName) {
    auto found = runs_.find(run);
    if (found == runs_.end()) return;
    const Finishing finishing{run, found->second, contestant, gradeName};
    runs_.erase(found);
    if (workers_.empty()) Finish(finishing);
    else HandOver(finishing);
}

void Workspace::Discard(std::size_t run) {
    auto found = runs_.find(run);
    if (found == runs_.end()) return;
    const Finishing finishing{run, found->second, -1, ""};
    runs_.erase(found);
    if (workers_.empty()) Finish(finishing);
    else HandOver(finishing);
}

std::vector<Installed> Workspace::TakeInstalled() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<Installed> taken;
    taken.swap(installed_);
    return taken;
}

void Workspace::Drain() {
    std::unique_lock<std::mutex> hold(lock_);
    idle_.wait(hold, [this] { return queue_.empty() && busy_ == 0; });
}

void Workspace::HandOver(Finishing finishing) {
    {
        // Each copy waiting holds a descriptor: a few per thread may wait.
        std::unique_lock<std::mutex> hold(lock_);
        idle_.wait(hold, [this] { return queue_.size() < WaitingPerWorker * workers_.size(); });
        queue_.push_back(std::move(finishing));
    }
    wake_.notify_one();
}

// Puts the grade file in place when one is to be, then removes the copy.
void Workspace::Finish(const Finishing &finishing) {
    if (finishing.Contestant >= 0) {
        int fd = -1;
        struct stat info {};
        int failure = host::OpenIfRegular(finishing.Copy, finishing.GradeName, fd, info);
        if (failure == 0 && fd < 0) failure = EINVAL;
        if (failure == 0) failure = PutInOneStep(finishing.Contestant, finishing.GradeName, fd, info.st_mode & KeptBits);
        host::Close(fd);
        std::lock_guard<std::mutex> hold(lock_);
        installed_.push_back({finishing.Run, failure == 0 ? "" : Words(failure)});
    }
    host::Close(finishing.Copy);
    RemoveTree(rootFd_, RunDirectoryName(finishing.Run));
}

// Finishes what is handed over, until closing with nothing left.
void Workspace::Work() {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
        wake_.wait(hold, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Finishing next = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        hold.unlock();
        Finish(next);
        hold.lock();
        --busy_;
        idle_.notify_all();
    }
}

void Workspace::StopWorkers() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread &worker : workers_) worker.join();
    workers_.clear();
}

}  // namespace contest
