#include "contest/SetAside.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace contest {

namespace {

// How many names are tried when one is taken (a contestant may plant one).
constexpr int AsideNameTries = 100;

// Renames from to to unless to exists, in one step where the file system
// can; else by a hard link (which fails on an existing name) and an unlink.
// Neither follows a link.
int RenameNoReplace(const std::string &from, const std::string &to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return errno;
    if (unlink(from.c_str()) != 0) {
        int failure = errno;
        unlink(to.c_str());
        return failure;
    }
    return 0;
}

// The attempt'th name of this process for the old entry of name.
std::string AsideNameFor(const std::string &name, int attempt) {
    return name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".aside";
}

}  // namespace

bool SetAsideGradeFile(const std::string &directory, const std::string &name, SetAside &aside, std::string &error) {
    aside = SetAside{false, directory, name, ""};
    const std::string path = directory + "/" + name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) return true;
    for (int attempt = 0; attempt < AsideNameTries; ++attempt) {
        const std::string asideName = AsideNameFor(name, attempt);
        int failure = RenameNoReplace(path, directory + "/" + asideName);
        if (failure == 0) {
            aside.Held = true;
            aside.AsideName = asideName;
            return true;
        }
        if (failure == ENOENT) return true;  // gone meanwhile: nothing to keep
        if (failure != EEXIST) {
            error = std::strerror(failure);
            return false;
        }
    }
    error = "every name tried for it is taken";
    return false;
}

void DropSetAside(const SetAside &aside) {
    if (aside.Held) unlink((aside.Directory + "/" + aside.AsideName).c_str());
}

SetAsideDropper::SetAsideDropper() {
    // The worker takes no signal: the interrupts and SIGCHLD are the main
    // loop's.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    worker_ = std::thread([this] { Work(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

SetAsideDropper::~SetAsideDropper() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        closing_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SetAsideDropper::Drop(const SetAside &aside) {
    if (!aside.Held) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(aside);
    }
    wake_.notify_one();
}

// Removes what is handed over, until closing with nothing left.
void SetAsideDropper::Work() {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
        wake_.wait(hold, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;
        SetAside next = std::move(queue_.front());
        queue_.pop_front();
        hold.unlock();
        DropSetAside(next);
        hold.lock();
    }
}

bool RestoreSetAside(const SetAside &aside, std::string &error) {
    if (!aside.Held) return true;
    const std::string from = aside.Directory + "/" + aside.AsideName;
    if (rename(from.c_str(), (aside.Directory + "/" + aside.Name).c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace contest
