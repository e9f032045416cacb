// A device swapped in under a file's name while the checker opens it is never
// opened: a thread exchanges the contestant's output with a symbolic link to
// /dev/null as fast as it can while the checker runs again and again under
// strace, and no open of the checker that is not a path-only one (O_PATH)
// ever reaches the device.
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

TEST(DeviceSwap, ADeviceSwappedInUnderTheOutputIsNeverOpened) {
    if (HostUnderTest() != Host::Posix) GTEST_SKIP() << "runs on Linux only: the open through a path-only descriptor";
    ASSERT_FALSE(StraceProgram.empty()) << StraceNeeded;
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    const std::string output = box.WorkDir() + "/ABC.ki1", device = box.WorkDir() + "/device.lnk";
    std::filesystem::create_symlink("/dev/null", device);

    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        while (!stop) {
            if (renameat2(AT_FDCWD, output.c_str(), AT_FDCWD, device.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
        }
    });

    // Until the swap has led a path-only open onto the device a few times,
    // within a bound: each run must still end with a verdict of a file, or
    // of no file.
    const std::string log = box.Root() + "/opens.log";
    OpenCounts counts;
    int runs = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (counts.PathOnlyOntoDevice < 5 && counts.OntoDevice.empty() && runs < 1000 &&
           std::chrono::steady_clock::now() < until) {
        ++runs;
        int status = RunUnderStrace(box, OpenTrace, log, 10);
        ASSERT_EQ(status, 0) << "run " << runs;
        std::string grade = box.ReadWorkFile("ABC.grd");
        EXPECT_TRUE(grade == AbcJudged() || grade == AbcGrade(NoOutput)) << "run " << runs << ":\n" << grade;
        CountOpens(log, counts);
    }
    stop = true;
    swapper.join();

    std::ostringstream seen;
    for (const std::string &line : counts.OntoDevice) seen << line << "\n";
    EXPECT_TRUE(counts.OntoDevice.empty()) << "opens that reached the device:\n" << seen.str();
    EXPECT_GE(counts.PathOnlyOntoDevice, 1) << "in " << runs << " runs and " << swaps
                                            << " swaps the name never led an open to the device";
}

}  // namespace
