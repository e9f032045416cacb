// A contestant's old grade file, moved out of the checker's way before its
// run and brought back when the run does not end with 0. The entry under the
// grade file's exact name is renamed, never opened or followed (a link or a
// FIFO moves as itself), to a name of this process's own beside it:
// NAME.grd.<pid>-<n>.aside, taken only when nothing has that name. A
// directory under the grade file's name is left where it is (the checker then
// refuses it).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace contest {

// What one set-aside holds. Held is false when there was nothing to move.
struct SetAside {
    bool Held = false;
    std::string Directory;
    std::string Name;       // the grade file's name, NAME.grd
    std::string AsideName;  // where the old entry waits
};

// Moves directory/name aside. False with error set when it could not be
// moved (the run must not start then: the checker would replace it).
bool SetAsideGradeFile(const std::string &directory, const std::string &name, SetAside &aside, std::string &error);

// After a run that ended with 0: the new grade file has taken the name, and
// the old entry is removed.
void DropSetAside(const SetAside &aside);

// Drops set-asides on a thread of its own: removing an old file frees its
// blocks, which on a busy disk can take a while, and the next run's start
// need not wait for it. Everything handed over is removed before the
// destructor returns.
class SetAsideDropper {
public:
    SetAsideDropper();
    ~SetAsideDropper();
    SetAsideDropper(const SetAsideDropper &) = delete;
    SetAsideDropper &operator=(const SetAsideDropper &) = delete;

    void Drop(const SetAside &aside);

private:
    void Work();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<SetAside> queue_;
    bool closing_ = false;
    std::thread worker_;
};

// After any other end: the old entry takes its name again, over anything a
// failed run left under it. False with error set when it cannot (it then
// stays under its aside name).
bool RestoreSetAside(const SetAside &aside, std::string &error);

}  // namespace contest
