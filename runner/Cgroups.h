// The control groups a run is placed in, where the host has them and this
// process may make them: on a v1 host one group in each of the cpuacct,
// memory and pids hierarchies, on a v2 host one group with the memory and
// pids controllers enabled. They give the CPU time of every process of the
// run, its peak memory, the memory and process limits, and a way to end
// every process of the run. Where a controller is missing its part is not
// there (Has*() false), and run-contest falls back to resource limits.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace runner {

// Where this process's groups are, found once at the start.
struct CgroupHost {
    bool V2 = false;
    std::string Cpu;     // the directory to make CPU-time groups under (empty: none)
    std::string Memory;  // the same for memory
    std::string Pids;    // the same for processes
    bool Any() const { return !Cpu.empty() || !Memory.empty() || !Pids.empty(); }
    // "cgroup v1 (cpuacct, memory, pids)", or "no cgroups".
    std::string Describe() const;
};

// Finds the hierarchies from /proc/self/cgroup and /proc/self/mountinfo and
// keeps those where a group can be made and removed.
CgroupHost FindCgroups();

// The groups of one worker's runs, one run at a time: Make once, then for
// each run Begin, join in the child before it starts the sandbox (the
// OpenJoinFiles), read, End; Remove at the end.
class RunCgroup {
public:
    // Makes the groups, named name, with the limits (memoryBytes 0: none).
    bool Make(const CgroupHost &host, const std::string &name, std::uint64_t memoryBytes, int pidsMax,
              std::string &error);
    // Starts a run: the peak memory reset, the counts of limits hit so far
    // kept, so that only this run's are seen. False when a group cannot be
    // made again.
    bool Begin();
    // The cgroup.procs files the child writes its pid to (opened before the
    // fork, so that the child only writes).
    std::vector<int> OpenJoinFiles() const;
    bool HasCpu() const { return !cpu_.empty(); }
    bool HasMemory() const { return !memory_.empty(); }
    bool HasPids() const { return !pids_.empty(); }
    // CPU time of every process of the run so far, in microseconds.
    std::int64_t CpuMicroseconds() const;
    // Peak memory in KiB (0 when unknown).
    std::int64_t PeakMemoryKib() const;
    // True when a process of this run was killed for the memory limit.
    bool MemoryLimitHit() const;
    // True when a process could not be started for the process limit.
    bool PidsLimitHit() const;
    // Kills every process still in the groups and waits until they are gone.
    void End() const;
    // Waits (a second at most) until every process End killed is reaped too:
    // a process leaves its groups as it ends, before it is reaped, and in a
    // PID namespace the init reaps the others only as it ends itself. Called
    // once the run's first process is reaped, so that no process of the run
    // is left, not even ended and unreaped.
    void WaitGone();
    // Ends what is left and removes the groups.
    void Remove();
    ~RunCgroup() { Remove(); }

private:
    std::int64_t OomKills() const;
    std::int64_t PidsRefused() const;
    // A control file of the groups read whole, or written, through a
    // descriptor kept open from its first use: a run reads and sets the same
    // few files each time.
    std::string ReadKept(const std::string &path) const;
    bool WriteKept(const std::string &path, const std::string &text) const;
    int KeptFd(const std::string &path, int flags) const;
    void CloseKept();

    bool v2_ = false;
    std::string cpu_, memory_, pids_;
    std::int64_t oomKillsBefore_ = 0;
    std::int64_t pidsRefusedBefore_ = 0;
    int pidsMax_ = 0;
    mutable std::set<pid_t> seen_;  // the processes End killed, until WaitGone
    mutable std::map<std::pair<std::string, int>, int> kept_;  // by path and open flags; closed by Remove
};

}  // namespace runner
