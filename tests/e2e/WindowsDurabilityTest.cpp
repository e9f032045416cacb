// How durable the Windows program makes the grade file, as Wine shows it to
// the host under strace: the new file is flushed (FlushFileBuffers: fsync of
// the temporary file), renamed over the name, and the directory then flushed
// (FlushFileBuffers of the directory's handle: fsync of the directory).
// Skipped on POSIX, whose syncs are the POSIX tests' to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Fixture.h"
#include "support/Launcher.h"
#include "support/Sandbox.h"
#include "support/Strace.h"

namespace {

TEST(WindowsDurability, TheNewFileAndThenItsDirectoryAreFlushed) {
    SKIP_UNLESS_RUNS_HERE(WindowsOnly("the Windows program's flushes, under Wine"));
    ASSERT_FALSE(StraceProgram.empty()) << StraceNeeded;
    Sandbox box;
    PlaceAll(box, AbcOneTest());
    const std::string log = box.Root() + "/syncs.log";

    ASSERT_EQ(RunUnderStrace(box, SyncTrace, log, 60), 0);

    EXPECT_EQ(box.ReadWorkFile("ABC.grd"), AbcJudged());
    std::vector<std::string> files = SyncedFiles(log);
    const std::string temporary = box.WorkDir() + "/ABC.grd.";
    auto file = std::find_if(files.begin(), files.end(), [&](const std::string &f) { return f.starts_with(temporary); });
    ASSERT_NE(file, files.end()) << "no flush of the temporary file";
    EXPECT_TRUE(file->ends_with("-0.tmp")) << *file;
    EXPECT_NE(std::find(file + 1, files.end(), box.WorkDir()), files.end()) << "no flush of the directory after it";
}

}  // namespace
