// grade-contest's runner in-process, on a host that fails the call a test
// chooses (HostFaulty.h): every step of starting a checker that fails makes
// the run "not started" with its reason, and the checker never runs (in
// another directory, or at all), and the next run starts as usual; the
// setup of the signal handlers and the open-file limit refuse or bound as
// they must.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

#include "HostFaulty.h"
#include "contest/Outcome.h"
#include "contest/Runner.h"

namespace fs = std::filesystem;
using contest::host_faults::Call;

namespace {

// Descriptors this process holds now.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Two directories and a checker that leaves a file named "ran" where it
// runs.
class Runs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(contest::InstallSignalHandlers(), "");
        char pattern[] = "/tmp/runner-faults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ + "/first");
        fs::create_directories(root_ + "/second");
        std::ofstream(root_ + "/checker") << "#!/bin/sh\necho ran > ran\n";
        fs::permissions(root_ + "/checker", fs::perms::owner_all);
    }
    void TearDown() override {
        contest::host_faults::Clear();
        fs::remove_all(root_);
    }

    // Runs job 0 in first and job 1 in second; their ends by job.
    std::map<std::size_t, contest::RunEnd> RunBoth() {
        std::map<std::size_t, contest::RunEnd> ends;
        contest::PoolCallbacks callbacks;
        callbacks.Prepare = [this](std::size_t job) {
            return std::optional<contest::Launch>(
                contest::Launch{root_ + "/checker", root_ + (job == 0 ? "/first" : "/second")});
        };
        callbacks.Finished = [&ends](std::size_t job, const contest::RunEnd &end) { ends[job] = end; };
        contest::PoolOptions options;
        options.Jobs = 1;
        options.TimeLimitSeconds = 20;
        contest::RunJobs(2, options, callbacks);
        return ends;
    }

    std::string root_;
};

struct StepCase {
    const char *Name;
    Call Fails;
    int Nth;
    std::string Row;  // the row of the run that could not start
};
void PrintTo(const StepCase &c, std::ostream *out) { *out << c.Name; }

class SpawnSteps : public Runs, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SpawnSteps, FailedStepMeansNotStarted) {
    const std::size_t descriptors = OpenDescriptors();
    contest::host_faults::Fail(GetParam().Fails, GetParam().Nth, ENOMEM);
    std::map<std::size_t, contest::RunEnd> ends = RunBoth();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].Ended, contest::RunEnd::How::NotStarted);
    EXPECT_EQ(ends[0].StartError, ENOMEM);
    EXPECT_EQ(contest::ClassifyRunEnd(ends[0], "60").Row, GetParam().Row);
    // It ran nowhere: not in its directory, not in this process's.
    EXPECT_FALSE(fs::exists(root_ + "/first/ran"));
    EXPECT_FALSE(fs::exists("ran"));
    // The next run is as ever.
    EXPECT_EQ(ends[1].Ended, contest::RunEnd::How::Exited);
    EXPECT_EQ(ends[1].Status, 0);
    EXPECT_TRUE(fs::exists(root_ + "/second/ran"));
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

const StepCase StepCases[] = {
    {"ConsolePipe", Call::Pipe, 1, "checker not started: pipe: Cannot allocate memory"},
    {"ConsoleNotBlocking", Call::SetNonBlocking, 1, "checker not started: fcntl: Cannot allocate memory"},
    {"FileActions", Call::FileActionsInit, 1,
     "checker not started: posix_spawn_file_actions_init: Cannot allocate memory"},
    {"Directory", Call::FileActionsAddChdir, 1,
     "checker not started: posix_spawn_file_actions_addchdir_np: Cannot allocate memory"},
    {"StandardInput", Call::FileActionsAddOpen, 1,
     "checker not started: posix_spawn_file_actions_addopen: Cannot allocate memory"},
    {"StandardOutput", Call::FileActionsAddDup2, 1,
     "checker not started: posix_spawn_file_actions_adddup2: Cannot allocate memory"},
    {"StandardError", Call::FileActionsAddDup2, 2,
     "checker not started: posix_spawn_file_actions_adddup2: Cannot allocate memory"},
    {"Attributes", Call::SpawnAttrInit, 1, "checker not started: posix_spawnattr_init: Cannot allocate memory"},
    {"SignalMask", Call::SpawnAttrSetSigMask, 1,
     "checker not started: posix_spawnattr_setsigmask: Cannot allocate memory"},
    {"SignalDefaults", Call::SpawnAttrSetSigDefault, 1,
     "checker not started: posix_spawnattr_setsigdefault: Cannot allocate memory"},
    {"ProcessGroup", Call::SpawnAttrSetPgroup, 1,
     "checker not started: posix_spawnattr_setpgroup: Cannot allocate memory"},
    {"Flags", Call::SpawnAttrSetFlags, 1, "checker not started: posix_spawnattr_setflags: Cannot allocate memory"},
    {"Spawn", Call::Spawn, 1, "checker not started: Cannot allocate memory"},
};

INSTANTIATE_TEST_SUITE_P(RunnerFaults, SpawnSteps, ::testing::ValuesIn(StepCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The setup of the signal handlers and of the reaper: a failed call is a
// complaint, and nothing runs.
struct SetupCase {
    const char *Name;
    Call Fails;
    int Nth;
    int Error;
    std::string Complaint;
};
void PrintTo(const SetupCase &c, std::ostream *out) { *out << c.Name; }

class HandlerSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(HandlerSetup, FailedCallIsAComplaint) {
    contest::host_faults::Fail(GetParam().Fails, GetParam().Nth, GetParam().Error);
    EXPECT_EQ(contest::InstallSignalHandlers(), GetParam().Complaint);
    contest::host_faults::Clear();
    EXPECT_EQ(contest::InstallSignalHandlers(), "");
}

const SetupCase SetupCases[] = {
    {"NoSubreaper", Call::BecomeSubreaper, 1, EPERM,
     "cannot become the reaper of the checkers' processes: Operation not permitted"},
    {"SigpipeNotIgnored", Call::SigAction, 1, EINVAL, "cannot install the signal handlers: Invalid argument"},
    {"InterruptHandlerRefused", Call::SigAction, 4, EINVAL, "cannot install the signal handlers: Invalid argument"},
};

INSTANTIATE_TEST_SUITE_P(RunnerFaults, HandlerSetup, ::testing::ValuesIn(SetupCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The open-file limit: raised towards the hard limit as far as the jobs
// need (32 for grade-contest, 12 a run, at least 32 for a checker), the jobs
// bounded by what it then allows, or a refusal.
struct LimitCase {
    const char *Name;
    rlim_t Soft, Hard;
    int Jobs;
    bool RaiseFails;
    int PlannedJobs;
    rlim_t SoftAfter;
    std::string Note;
    std::string Complaint;
};
void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.Name; }

class Descriptors : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Descriptors, PlanTheJobs) {
    const LimitCase &param = GetParam();
    contest::host_faults::FakeFileLimit({param.Soft, param.Hard});
    if (param.RaiseFails) contest::host_faults::Fail(Call::SetFileLimit, 1, EPERM);
    contest::DescriptorPlan plan = contest::PlanDescriptors(param.Jobs);
    const rlimit after = contest::host_faults::FakedFileLimit();
    contest::host_faults::Clear();
    EXPECT_EQ(plan.Complaint, param.Complaint);
    if (param.Complaint.empty()) {
        EXPECT_EQ(plan.Jobs, param.PlannedJobs);
        EXPECT_EQ(plan.Note, param.Note);
    }
    EXPECT_EQ(after.rlim_cur, param.SoftAfter);
    EXPECT_EQ(after.rlim_max, param.Hard);
}

const LimitCase LimitCases[] = {
    {"EnoughAlready", 1024, 4096, 8, false, 8, 1024, "", ""},
    {"RaisedAsFarAsNeeded", 64, 100000, 100, false, 100, 1232, "", ""},
    {"RaisedToTheHardAndBounded", 64, 100, 100, false, 5, 100,
     "5 checkers at once, not 100: the limit of open files (100) leaves room for no more", ""},
    {"NotRaisedAndBounded", 64, 100000, 100, true, 2, 64,
     "2 checkers at once, not 100: the limit of open files (64) leaves room for no more", ""},
    {"Unlimited", RLIM_INFINITY, RLIM_INFINITY, 4096, false, 4096, RLIM_INFINITY, "", ""},
    {"TooFewAtMost", 20, 20, 1, false, 0, 20, "",
     "the limit of open files (20) is below the 44 that a checker and grade-contest need: raise it (ulimit -n)"},
    {"TooFewNotRaised", 7, 4096, 1, true, 0, 7, "",
     "the limit of open files (7) is below the 44 that a checker and grade-contest need: raise it (ulimit -n)"},
};

INSTANTIATE_TEST_SUITE_P(RunnerFaults, Descriptors, ::testing::ValuesIn(LimitCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(RunnerFaults, UnreadableLimitIsAComplaint) {
    contest::host_faults::Fail(Call::GetFileLimit, 1, EPERM);
    EXPECT_EQ(contest::PlanDescriptors(4).Complaint, "the limit of open files cannot be read: Operation not permitted");
    contest::host_faults::Clear();
}

}  // namespace
