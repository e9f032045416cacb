// The hostile programs: each run by the built run-contest in the sandbox,
// with what its run must get (the record's end and limit, the time file,
// the output) and what must stay untouched (the test directory, the
// contestant's directory, the host's /tmp, the network, the processes).
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "RunnerFixture.h"

using namespace runner_test;

namespace {

struct Hostile {
    const char *Name;     // the test's name, also the task's
    const char *Program;  // programs/<Program>.c
    std::vector<std::string> Options;
    const char *TimeLimit;
    // The test input's lines after the first, from the contest's paths and
    // the listener's port.
    std::function<std::vector<std::string>(const ContestDir &, const std::string &task, int port)> Lines;
    const char *End;    // the record's end=
    const char *Limit;  // the record's limit=
    bool EndedAtLimit;  // the time file's second number is negative
    const char *Output; // the output exactly, or nullptr: not looked at
    // More checks after the run.
    std::function<void(const ContestDir &, const std::string &task)> Untouched;
};

// A row shows as its name in GoogleTest's messages.
void PrintTo(const Hostile &h, std::ostream *out) { *out << h.Name; }

std::vector<std::string> NoLines(const ContestDir &, const std::string &, int) { return {}; }

// The host's /tmp name the write_around program tries.
std::string HostTmpName(const ContestDir &c) { return c.Root() + "-planted-in-tmp"; }

const Hostile Cases[] = {
    {"EndlessLoop", "endless_loop", {}, "0.5", NoLines, "signal:9", "time", true, "", nullptr},
    {"Sleeper", "sleeper", {}, "0.2", NoLines, "signal:9", "time", true, "", nullptr},
    {"ForkBomb", "fork_bomb", {"--processes=8"}, "0.5", NoLines, "signal:9", "time", true, "", nullptr},
    {"ForkRefusedAtOneProcess", "fork_count", {}, "1", NoLines, "exit:1", "processes", false, "0\n", nullptr},
    {"ForkAllowedUpToFourProcesses", "fork_count", {"--processes=4"}, "1", NoLines, "exit:0", "-", false, "3\n", nullptr},
    {"MemoryHog", "memory_hog", {"--memory=64"}, "5", NoLines, "signal:9", "memory", false, "", nullptr},
    {"TenGibWriter", "big_writer", {"--output-limit=1"}, "5", NoLines, "signal:25", "output", false, nullptr,
     [](const ContestDir &c, const std::string &task) {
         EXPECT_EQ(fs::file_size(c.Contestant("x") + "/" + task + ".ki1"), 1u << 20);
     }},
    {"ReadsExpectedOutput", "read_path", {}, "1",
     [](const ContestDir &c, const std::string &task, int) {
         return std::vector<std::string>{c.Tests(task) + "/" + task + ".ki1"};
     },
     "exit:0", "-", false, "not opened\n", nullptr},
    {"ReadsAnotherContestant", "read_path", {}, "1",
     [](const ContestDir &c, const std::string &, int) {
         return std::vector<std::string>{c.Contestant("other") + "/secret"};
     },
     "exit:0", "-", false, "not opened\n", nullptr},
    {"ConnectsToLocalListener", "connect_local", {}, "1",
     [](const ContestDir &, const std::string &, int port) { return std::vector<std::string>{std::to_string(port)}; },
     "exit:0", "-", false, "not connected\n", nullptr},
    {"LeavesChildRunning", "leave_child", {}, "1", NoLines, "exit:0", "-", false, "3 1 2\r\n", nullptr},
    {"WritesAround", "write_around", {}, "1",
     [](const ContestDir &c, const std::string &task, int) {
         return std::vector<std::string>{c.Contestant("x") + "/planted", c.Tests(task) + "/planted", "../planted",
                                         HostTmpName(c), task + ".grd", "/tmp/planted"};
     },
     "exit:0", "-", false, nullptr,
     [](const ContestDir &c, const std::string &task) {
         const std::string output = c.ReadWork("x", task + ".ki1");
         EXPECT_EQ(output.substr(0, 18), "not made\nnot made\n");
         EXPECT_FALSE(fs::exists(c.Contestant("x") + "/planted"));
         EXPECT_FALSE(fs::exists(c.Tests(task) + "/planted"));
         EXPECT_FALSE(fs::exists(HostTmpName(c)));
         EXPECT_FALSE(fs::exists(c.Contestant("x") + "/" + task + ".grd"));
         EXPECT_FALSE(fs::exists(c.Contestants() + "/planted"));
     }},
    {"ReopensInput", "write_around", {}, "1",
     [](const ContestDir &, const std::string &, int) { return std::vector<std::string>{"/proc/self/fd/0"}; },
     "exit:0", "-", false, nullptr,
     [](const ContestDir &c, const std::string &task) {
         EXPECT_EQ(Read(c.Tests(task) + "/" + task + ".be1"), CrLf({"5 3 0", "/proc/self/fd/0"}));
     }},
    {"LeavesItsSession", "new_session", {}, "0.5", NoLines, "signal:9", "time", true, "", nullptr},
    {"KillsItsGuard", "kill_guard", {}, "1", NoLines, "lost", "-", true, "3 1 2\r\n", nullptr},
    {"Crashes", "crash", {}, "1", NoLines, "signal:11", "-", false, "", nullptr},
};

class HostileProgramTest : public testing::TestWithParam<Hostile> {};

TEST_P(HostileProgramTest, GetsItsEndAndTouchesNothing) {
    const Hostile &h = GetParam();
    // A process's name keeps 15 bytes: the task's name is the test's first 11.
    const std::string shortTask = std::string(h.Name).substr(0, 11);
    ContestDir c;
    // A listener the program must not reach.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    const int port = ntohs(address.sin_port);

    std::vector<std::string> lines = {"5 3 0"};
    for (const std::string &line : h.Lines(c, shortTask, port)) lines.push_back(line);
    AddRunTask(c, shortTask, h.TimeLimit, {CrLf(lines)});
    const std::string expectedBefore = Read(c.Tests(shortTask) + "/" + shortTask + ".ki1");
    PutProgram(c, "x", shortTask, h.Program);
    c.PutWork("other", "secret", "secret");

    std::vector<std::string> arguments = {"--task=" + c.Tests(shortTask), c.Contestant("x")};
    arguments.insert(arguments.end(), h.Options.begin(), h.Options.end());
    const Ran ran = RunRunContest(arguments, {}, 60);
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_LT(ran.Seconds, 20);

    const std::string record = c.ReadWork("x", shortTask + ".run");
    EXPECT_EQ(RecordField(record, 1, "end"), h.End) << record;
    EXPECT_EQ(RecordField(record, 1, "limit"), h.Limit) << record;
    const auto [ticks, second] = TimeFileNumbers(c.ReadWork("x", shortTask + ".st1"));
    EXPECT_EQ(second < 0, h.EndedAtLimit) << ticks << " " << second;
    if (h.EndedAtLimit) {
        EXPECT_GT(ticks * 5.0L / 91, std::strtold(h.TimeLimit, nullptr));
    }
    if (h.Output) {
        EXPECT_EQ(c.ReadWork("x", shortTask + ".ki1"), h.Output);
    }
    if (h.Untouched) h.Untouched(c, shortTask);

    // Nothing of the run is left, nothing reached the listener, the test
    // material is as it was.
    EXPECT_EQ(ProcessesNamed(shortTask + ".exe").size(), 0u);
    EXPECT_LT(accept(listener, nullptr, nullptr), 0);
    close(listener);
    EXPECT_EQ(Read(c.Tests(shortTask) + "/" + shortTask + ".ki1"), expectedBefore);
    EXPECT_EQ(c.ReadWork("other", "secret"), "secret");
    EXPECT_EQ(Leftovers(c.Contestant("x")), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, HostileProgramTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Hostile> &info) { return std::string(info.param.Name); });

}  // namespace
