// The Linux host's list of a process's children, which the runner follows
// to find every process below a checker: a child and a grandchild are
// found where they are, and a process that is gone has none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "contest/Host.h"

namespace {

TEST(HostLinux, ChildrenAreListedUnderTheirParent) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            pause();
            _exit(0);
        }
        [[maybe_unused]] ssize_t put = write(ready[1], &grandchild, sizeof grandchild);
        pause();
        _exit(0);
    }
    pid_t grandchild = 0;
    ASSERT_EQ(read(ready[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
    std::vector<pid_t> mine, its, none;
    EXPECT_EQ(contest::host::Children(getpid(), mine), 0);
    EXPECT_EQ(contest::host::Children(child, its), 0);
    EXPECT_EQ(contest::host::Children(grandchild, none), 0);
    EXPECT_NE(std::find(mine.begin(), mine.end(), child), mine.end());
    EXPECT_EQ(std::find(mine.begin(), mine.end(), grandchild), mine.end());
    EXPECT_EQ(its, std::vector<pid_t>{grandchild});
    EXPECT_TRUE(none.empty());
    kill(grandchild, SIGKILL);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    std::vector<pid_t> gone;
    EXPECT_EQ(contest::host::Children(child, gone), 0);
    EXPECT_TRUE(gone.empty());
}

}  // namespace
