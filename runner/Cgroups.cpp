#include "runner/Cgroups.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace runner {

namespace {

// A whole small file, or an empty text.
std::string ReadSmall(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Writes text to a control file; false when the kernel refuses it.
bool WriteControl(const std::string &path, const std::string &text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// The number after key in the text of a "key value" per line file
// (memory.stat, pids.events, cpu.stat), or -1.
std::int64_t KeyedValue(const std::string &text, const std::string &key) {
    std::istringstream in(text);
    std::string name;
    std::int64_t value = 0;
    while (in >> name >> value)
        if (name == key) return value;
    return -1;
}

// The number a one-number file's text begins with, or -1.
std::int64_t NumberIn(const std::string &text) {
    return text.empty() ? -1 : std::strtoll(text.c_str(), nullptr, 10);
}

// A group can be made and removed under parent.
bool Usable(const std::string &parent) {
    if (parent.empty()) return false;
    const std::string probe = parent + "/run-contest-probe." + std::to_string(getpid());
    if (mkdir(probe.c_str(), 0755) != 0) return false;
    return rmdir(probe.c_str()) == 0;
}

// The mount points of the v1 hierarchies of the cpuacct, memory and pids
// controllers and of the unified (v2) one, from /proc/self/mountinfo, whose
// lines are "ID PARENT DEV ROOT MOUNTPOINT OPTIONS [TAGS...] - TYPE SOURCE
// SUPEROPTIONS".
void ReadMounts(std::string &unified, std::string &cpuacct, std::string &memory, std::string &pids) {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        std::size_t dash = 5;
        while (dash < fields.size() && fields[dash] != "-") ++dash;
        if (dash + 3 >= fields.size()) continue;
        const std::string &mountPoint = fields[4];
        const std::string &type = fields[dash + 1];
        if (type == "cgroup2" && unified.empty()) unified = mountPoint;
        if (type != "cgroup") continue;
        std::set<std::string> options;
        std::istringstream list(fields[dash + 3]);
        for (std::string option; std::getline(list, option, ',');) options.insert(option);
        if (options.count("cpuacct") && cpuacct.empty()) cpuacct = mountPoint;
        if (options.count("memory") && memory.empty()) memory = mountPoint;
        if (options.count("pids") && pids.empty()) pids = mountPoint;
    }
}

// A process of a run is gone when it is reaped, or ended with a parent that
// is no process of the run (the sandbox's init, orphaned by the end of the
// sandbox, is reaped by the host's init, in its own time).
bool Gone(pid_t pid, const std::set<pid_t> &run) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    const std::string stat = ReadSmall("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos) return true;
    char state = 0;
    pid_t parent = 0;
    if (std::sscanf(stat.c_str() + paren + 1, " %c %d", &state, &parent) != 2) return true;
    return state == 'Z' && run.count(parent) == 0;
}

}  // namespace

std::string CgroupHost::Describe() const {
    if (!Any()) return "no cgroups";
    std::string parts;
    for (const auto &[name, dir] : {std::pair<const char *, const std::string &>{V2 ? "cpu" : "cpuacct", Cpu},
                                    {"memory", Memory},
                                    {"pids", Pids}})
        if (!dir.empty()) parts += (parts.empty() ? "" : ", ") + std::string(name);
    return std::string(V2 ? "cgroup v2 (" : "cgroup v1 (") + parts + ")";
}

CgroupHost FindCgroups() {
    CgroupHost host;
    std::string unified, cpuacct, memory, pids;
    ReadMounts(unified, cpuacct, memory, pids);
    std::ifstream in("/proc/self/cgroup");
    std::string line, ownUnified, ownCpu, ownMemory, ownPids;
    while (std::getline(in, line)) {
        std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const std::string path = line.substr(second + 1);
        if (controllers == ",,") ownUnified = path;
        if (controllers.find(",cpuacct,") != std::string::npos) ownCpu = path;
        if (controllers.find(",memory,") != std::string::npos) ownMemory = path;
        if (controllers.find(",pids,") != std::string::npos) ownPids = path;
    }
    auto under = [](const std::string &mount, const std::string &own) {
        return mount.empty() || own.empty() ? std::string() : mount + (own == "/" ? "" : own);
    };
    if (!cpuacct.empty() || !memory.empty() || !pids.empty()) {
        if (Usable(under(cpuacct, ownCpu))) host.Cpu = under(cpuacct, ownCpu);
        if (Usable(under(memory, ownMemory))) host.Memory = under(memory, ownMemory);
        if (Usable(under(pids, ownPids))) host.Pids = under(pids, ownPids);
        if (host.Any()) return host;
    }
    // v2: a group made under ours can only take the controllers that ours
    // passes down (cgroup.subtree_control).
    const std::string own = under(unified, ownUnified);
    if (!Usable(own)) return host;
    host.V2 = true;
    const std::string enabled = " " + ReadSmall(own + "/cgroup.subtree_control");
    host.Cpu = own;  // cpu.stat's usage_usec is there without the cpu controller
    if (enabled.find(" memory") != std::string::npos) host.Memory = own;
    if (enabled.find(" pids") != std::string::npos) host.Pids = own;
    return host;
}

bool RunCgroup::Make(const CgroupHost &host, const std::string &name, std::uint64_t memoryBytes, int pidsMax,
                     std::string &error) {
    Remove();
    v2_ = host.V2;
    auto make = [&](const std::string &parent, std::string &dir) {
        if (parent.empty()) return true;
        const std::string path = parent + "/" + name;
        if (mkdir(path.c_str(), 0755) != 0 && !(errno == EEXIST && v2_ && !dir.empty())) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        dir = path;
        return true;
    };
    if (!make(host.Cpu, cpu_)) return false;
    if (v2_) {
        if (!host.Memory.empty()) memory_ = cpu_;
        if (!host.Pids.empty()) pids_ = cpu_;
    } else if (!make(host.Memory, memory_) || !make(host.Pids, pids_)) {
        return false;
    }
    if (!memory_.empty() && memoryBytes > 0) {
        const std::string bytes = std::to_string(memoryBytes);
        if (v2_) {
            WriteControl(memory_ + "/memory.max", bytes);
            WriteControl(memory_ + "/memory.swap.max", "0");
        } else {
            WriteControl(memory_ + "/memory.limit_in_bytes", bytes);
            WriteControl(memory_ + "/memory.memsw.limit_in_bytes", bytes);
        }
    }
    pidsMax_ = pidsMax;
    if (!pids_.empty() && !WriteControl(pids_ + "/pids.max", std::to_string(pidsMax))) {
        error = pids_ + "/pids.max cannot be set";
        return false;
    }
    return true;
}

std::vector<int> RunCgroup::OpenJoinFiles() const {
    std::set<std::string> dirs;
    for (const std::string *dir : {&cpu_, &memory_, &pids_})
        if (!dir->empty()) dirs.insert(*dir);
    std::vector<int> fds;
    for (const std::string &dir : dirs) {
        const int fd = open((dir + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) fds.push_back(fd);
    }
    return fds;
}

std::int64_t RunCgroup::CpuMicroseconds() const {
    if (cpu_.empty()) return -1;
    if (v2_) return KeyedValue(ReadKept(cpu_ + "/cpu.stat"), "usage_usec");
    const std::int64_t nanoseconds = NumberIn(ReadKept(cpu_ + "/cpuacct.usage"));
    return nanoseconds < 0 ? -1 : nanoseconds / 1000;
}

std::int64_t RunCgroup::PeakMemoryKib() const {
    if (memory_.empty()) return 0;
    const std::int64_t bytes = NumberIn(ReadKept(memory_ + (v2_ ? "/memory.peak" : "/memory.max_usage_in_bytes")));
    return bytes < 0 ? 0 : bytes / 1024;
}

std::int64_t RunCgroup::OomKills() const {
    if (memory_.empty()) return 0;
    return KeyedValue(ReadKept(memory_ + (v2_ ? "/memory.events" : "/memory.oom_control")), "oom_kill");
}

std::int64_t RunCgroup::PidsRefused() const { return pids_.empty() ? 0 : KeyedValue(ReadKept(pids_ + "/pids.events"), "max"); }

bool RunCgroup::Begin() {
    // A run in a new PID namespace can leave a charge behind in the pids
    // group with no process (seen on Linux 7.3, cgroup v1): the limit is
    // set above what is charged when the run begins, so that none counts
    // against this run.
    if (!pids_.empty()) {
        const std::int64_t charged = NumberIn(ReadKept(pids_ + "/pids.current"));
        if (charged < 0 || !WriteKept(pids_ + "/pids.max", std::to_string(charged + pidsMax_))) return false;
    }
    if (!memory_.empty()) WriteKept(memory_ + (v2_ ? "/memory.peak" : "/memory.max_usage_in_bytes"), "0");
    oomKillsBefore_ = OomKills();
    pidsRefusedBefore_ = PidsRefused();
    return true;
}

bool RunCgroup::MemoryLimitHit() const { return OomKills() > oomKillsBefore_; }

bool RunCgroup::PidsLimitHit() const { return PidsRefused() > pidsRefusedBefore_; }

void RunCgroup::End() const {
    std::set<std::string> dirs;
    for (const std::string *dir : {&cpu_, &memory_, &pids_})
        if (!dir->empty()) dirs.insert(*dir);
    // Looked at every 50 microseconds, for 10 seconds at most: the processes
    // of a run that ended are usually gone within a few hundred, but on a
    // loaded machine the kernel takes its time, and none may be left behind.
    std::set<pid_t> seen;
    for (int round = 0; round < 200000; ++round) {
        bool any = false;
        for (const std::string &dir : dirs) {
            if (v2_ && WriteControl(dir + "/cgroup.kill", "1") && ReadSmall(dir + "/cgroup.procs").empty()) continue;
            // Opened anew each time: an open cgroup.procs (v1) keeps the list it
            // first read.
            std::istringstream procs(ReadSmall(dir + "/cgroup.procs"));
            pid_t pid = 0;
            while (procs >> pid) {
                kill(pid, SIGKILL);
                seen.insert(pid);
                any = true;
            }
        }
        if (!any) break;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    seen_.insert(seen.begin(), seen.end());
}

void RunCgroup::WaitGone() {
    for (int round = 0; round < 20000 && !seen_.empty(); ++round) {
        for (auto it = seen_.begin(); it != seen_.end();)
            it = Gone(*it, seen_) ? seen_.erase(it) : std::next(it);
        if (!seen_.empty()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    seen_.clear();
}

std::string RunCgroup::ReadKept(const std::string &path) const {
    const int fd = KeptFd(path, O_RDONLY);
    if (fd < 0) return "";
    std::string text;
    char block[4096];
    ssize_t got = 0;
    while ((got = pread(fd, block, sizeof block, static_cast<off_t>(text.size()))) > 0)
        text.append(block, static_cast<std::size_t>(got));
    return text;
}

bool RunCgroup::WriteKept(const std::string &path, const std::string &text) const {
    const int fd = KeptFd(path, O_WRONLY);
    return fd >= 0 && pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

int RunCgroup::KeptFd(const std::string &path, int flags) const {
    const auto found = kept_.find({path, flags});
    if (found != kept_.end()) return found->second;
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) kept_.emplace(std::make_pair(path, flags), fd);
    return fd;
}

void RunCgroup::CloseKept() {
    for (const auto &[key, fd] : kept_) close(fd);
    kept_.clear();
}

void RunCgroup::Remove() {
    if (cpu_.empty() && memory_.empty() && pids_.empty()) return;
    End();
    CloseKept();
    std::set<std::string> dirs;
    for (const std::string *dir : {&cpu_, &memory_, &pids_})
        if (!dir->empty()) dirs.insert(*dir);
    for (const std::string &dir : dirs)
        for (int round = 0; round < 2500 && rmdir(dir.c_str()) != 0 && errno == EBUSY; ++round)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    cpu_.clear();
    memory_.clear();
    pids_.clear();
}

}  // namespace runner
