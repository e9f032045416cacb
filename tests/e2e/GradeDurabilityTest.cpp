// The new grade file is on the device before it takes the grade file's name,
// and the directory's new entry after: seen in the system calls of a run
// under strace, since no test of the file system's contents can tell a
// synced file from one still in the page cache.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/Strace.h"

namespace {

// One system call of the trace: its name, the names and flags it was given,
// the descriptor it took or returned, and whether it succeeded.
struct Call {
    std::string Name;
    std::string Path;     // open: the file; rename: the old name
    std::string NewPath;  // rename: the new name
    std::string Flags;    // open
    int Descriptor = -1;  // open: the one returned; fsync, fdatasync, close: the one given
    bool Succeeded = false;
};

// Parses strace's lines (one process, -qq) into calls; other lines are left out.
std::vector<Call> CallsOf(const std::string &trace) {
    static const std::regex open(R"re(^(open|openat)\((?:[^,"]+, )?"([^"]*)", ([A-Z0-9_|]+)(?:, [0-7]+)?\) += (-?\d+))re");
    static const std::regex sync(R"re(^(fsync|fdatasync|close)\((\d+)\) += (-?\d+))re");
    static const std::regex rename(R"re(^(rename|renameat|renameat2)\((?:[^,"]+, )?"([^"]*)", (?:[^,"]+, )?"([^"]*)".*\) += (-?\d+))re");
    std::vector<Call> calls;
    std::istringstream lines(trace);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        Call call;
        if (std::regex_search(line, m, open)) {
            call = {m[1], m[2], "", m[3], std::stoi(m[4]), std::stoi(m[4]) >= 0};
        } else if (std::regex_search(line, m, sync)) {
            call = {m[1], "", "", "", std::stoi(m[2]), m[3] == "0"};
        } else if (std::regex_search(line, m, rename)) {
            call = {"rename", m[2], m[3], "", -1, m[4] == "0"};
        } else {
            continue;
        }
        calls.push_back(call);
    }
    return calls;
}

bool IsSync(const Call &call, int descriptor) {
    return (call.Name == "fsync" || call.Name == "fdatasync") && call.Descriptor == descriptor && call.Succeeded;
}

// What the trace shows of the replacement: the rename of a temporary file
// onto the grade file, whether that file was synced between its creation
// and the rename (before it was closed), and whether a directory opened
// afterwards or kept open was synced after it.
struct Replacement {
    bool Renamed = false;
    std::string Temporary;
    std::string TemporaryFlags;
    bool FileSyncedBefore = false;
    bool DirectorySyncedAfter = false;
};

Replacement ReplacementIn(const std::vector<Call> &calls, const std::string &gradeName) {
    static const std::regex temporary(R"re((^|/)ABC\.grd\.\d+-\d+\.tmp$)re");
    Replacement seen;
    size_t renamed = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].Name == "rename" && calls[i].Succeeded && std::regex_search(calls[i].Path, temporary) &&
            (calls[i].NewPath == gradeName || calls[i].NewPath.ends_with("/" + gradeName))) {
            renamed = i;
            break;
        }
    if (renamed == calls.size()) return seen;
    seen.Renamed = true;
    seen.Temporary = calls[renamed].Path;
    // The creation of the temporary file: the last open of its name before the rename.
    std::optional<size_t> created;
    for (size_t i = 0; i < renamed; ++i)
        if (calls[i].Name.starts_with("open") && calls[i].Succeeded && calls[i].Path == seen.Temporary) created = i;
    if (created) {
        int fd = calls[*created].Descriptor;
        seen.TemporaryFlags = calls[*created].Flags;
        for (size_t i = *created + 1; i < renamed; ++i) {
            if (calls[i].Name == "close" && calls[i].Descriptor == fd) break;
            if (IsSync(calls[i], fd)) seen.FileSyncedBefore = true;
        }
    }
    // Descriptors open on a directory, followed through the trace.
    std::vector<int> directories;
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call &call = calls[i];
        if (call.Name.starts_with("open") && call.Succeeded && call.Flags.find("O_DIRECTORY") != std::string::npos)
            directories.push_back(call.Descriptor);
        if (call.Name == "close") std::erase(directories, call.Descriptor);
        if (i > renamed && (call.Name == "fsync" || call.Name == "fdatasync"))
            for (int fd : directories)
                if (IsSync(call, fd)) seen.DirectorySyncedAfter = true;
    }
    return seen;
}

// Runs the sandbox's checker under strace from the contestant's directory;
// the trace goes to <root>/trace.
CheckerRun TracedRun(const Sandbox &box, std::string *trace) {
    const std::string script = box.Root() + "/traced.sh";
    const std::string traceFile = box.Root() + "/trace";
    WriteBytes(script, "#!/bin/sh\nexec '" + StraceProgram + "' -qq -o '" + traceFile +
                           "' -e trace=open,openat,close,fsync,fdatasync,rename,renameat,renameat2 '" +
                           box.ProgramPath() + "'\n");
    chmod(script.c_str(), 0755);
    CheckerRun run = RunProgram(script, script, box.WorkDir());
    *trace = FileExists(traceFile) ? ReadBytes(traceFile) : "";
    return run;
}

class GradeDurability : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_UNLESS_RUNS_HERE(PosixOnly("the system calls of the POSIX program"));
        ASSERT_NE(StraceProgram, "") << StraceNeeded;
        PlaceAll(box_, AbcOneTest());
        Place(box_, {Side::Work, "ABC.grd", CrLf({"an earlier run's grade file"})});
        CheckerRun run = TracedRun(box_, &trace_);
        ASSERT_EQ(run.ExitStatus, 0) << run.StdOut << trace_;
        ASSERT_EQ(box_.ReadWorkFile("ABC.grd"), AbcJudged());
        seen_ = ReplacementIn(CallsOf(trace_), "ABC.grd");
        ASSERT_TRUE(seen_.Renamed) << "no rename of a temporary file onto ABC.grd in the trace:\n" << trace_;
    }

    Sandbox box_;
    std::string trace_;
    Replacement seen_;
};

TEST_F(GradeDurability, TheTemporaryFileIsCreatedAfreshAndSyncedBeforeTheRename) {
    EXPECT_NE(seen_.TemporaryFlags.find("O_CREAT"), std::string::npos) << seen_.TemporaryFlags;
    EXPECT_NE(seen_.TemporaryFlags.find("O_EXCL"), std::string::npos) << seen_.TemporaryFlags;
    EXPECT_TRUE(seen_.FileSyncedBefore) << "no fsync of " << seen_.Temporary << " between its creation and the rename:\n"
                                        << trace_;
}

TEST_F(GradeDurability, TheDirectoryIsSyncedAfterTheRename) {
    EXPECT_TRUE(seen_.DirectorySyncedAfter) << "no fsync of a directory after the rename:\n" << trace_;
}

}  // namespace
