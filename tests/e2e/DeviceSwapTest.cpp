// A device swapped in under a file's name while the checker opens it is never
// opened: a thread exchanges a file with a symbolic link to /dev/null as fast
// as it can while the checker runs again and again under strace, and no open
// of the checker that is not a path-only one (O_PATH) ever reaches the
// device. The test directory's expected output is reached through links, so
// the path-only open meets the device now and then; the contestant's output
// never is, so not even that open reaches it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/Strace.h"

namespace {

const std::string NoOutput = "HIBA: Nincs output \xE1llom\xE1ny";
const std::string NoExpected = "TEST ERROR: Test output not found";

// The options under which strace logs every open, with the file that each
// descriptor names.
const std::vector<std::string> OpenTrace = {"-f", "-qq", "-y", "-e", "trace=open,openat,openat2"};

struct OpenCounts {
    int PathOnlyOntoDevice = 0;  // the swap was met: the name led to the device
    std::vector<std::string> OntoDevice;  // opens of another kind that reached it
};

// Looks at every open that strace logged and gave a descriptor naming
// /dev/null.
void CountOpens(const std::string &log, OpenCounts &counts) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("</dev/null>") == std::string::npos) continue;
        if (line.find("O_PATH") != std::string::npos)
            ++counts.PathOnlyOntoDevice;
        else
            counts.OntoDevice.push_back(line);
    }
}

struct SwapCase {
    const char *Name;
    Side Where;
    std::string Missed;      // the grade of a run that met the link
    bool FollowsLinks;       // the path-only open may reach the device
};

void PrintTo(const SwapCase &c, std::ostream *os) { *os << c.Name; }

class DeviceSwap : public ::testing::TestWithParam<SwapCase> {};

TEST_P(DeviceSwap, ADeviceSwappedInUnderTheFileIsNeverOpened) {
    if (HostUnderTest() != Host::Posix) GTEST_SKIP() << "runs on Linux only: the open through a path-only descriptor";
    ASSERT_FALSE(StraceProgram.empty()) << StraceNeeded;
    const SwapCase &c = GetParam();
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    const std::string output = PathOf(box, c.Where, "ABC.ki1"), device = PathOf(box, c.Where, "device.lnk");
    std::filesystem::create_symlink("/dev/null", device);

    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        while (!stop) {
            if (renameat2(AT_FDCWD, output.c_str(), AT_FDCWD, device.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
        }
    });

    // Until the swap has led a path-only open onto the device a few times
    // (where links are followed), within a bound: each run must still end
    // with a verdict of a file, or of no file.
    const std::string log = box.Root() + "/opens.log";
    OpenCounts counts;
    int runs = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const int enough = c.FollowsLinks ? 5 : 1;
    int missed = 0;
    while (counts.PathOnlyOntoDevice < enough && counts.OntoDevice.empty() && runs < 1000 &&
           (c.FollowsLinks || missed < 5) && std::chrono::steady_clock::now() < until) {
        ++runs;
        int status = RunUnderStrace(box, OpenTrace, log, 10);
        ASSERT_EQ(status, 0) << "run " << runs;
        std::string grade = box.ReadWorkFile("ABC.grd");
        EXPECT_TRUE(grade == AbcJudged() || grade == c.Missed) << "run " << runs << ":\n" << grade;
        missed += grade == c.Missed;
        CountOpens(log, counts);
    }
    stop = true;
    swapper.join();

    std::ostringstream seen;
    for (const std::string &line : counts.OntoDevice) seen << line << "\n";
    EXPECT_TRUE(counts.OntoDevice.empty()) << "opens that reached the device:\n" << seen.str();
    if (c.FollowsLinks) {
        EXPECT_GE(counts.PathOnlyOntoDevice, 1) << "in " << runs << " runs and " << swaps
                                                << " swaps the name never led an open to the device";
    } else {
        EXPECT_EQ(counts.PathOnlyOntoDevice, 0) << "the link was followed";
        EXPECT_GE(missed, 1) << "in " << runs << " runs and " << swaps << " swaps no run met the link";
    }
}

const SwapCase SwapCases[] = {
    {"ExpectedOutput", Side::Tests, AbcGrade(NoExpected), true},
    {"ContestantOutput", Side::Work, AbcGrade(NoOutput), false},
};

INSTANTIATE_TEST_SUITE_P(Swapped, DeviceSwap, ::testing::ValuesIn(SwapCases),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
