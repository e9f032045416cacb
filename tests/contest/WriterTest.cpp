// The writer that keeps grade-contest's loop from blocking on an output:
// what it takes goes out in order; while the target does not take it, the
// queue holds up to its bound, what is beyond is dropped and then counted in
// one line; waiting for the queue to empty can be given up.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>

#include "contest/Writer.h"

namespace {

// A target that takes nothing until released.
class HeldBuffer : public std::stringbuf {
public:
    void Release() {
        std::lock_guard<std::mutex> hold(lock_);
        released_ = true;
        changed_.notify_all();
    }

protected:
    std::streamsize xsputn(const char *bytes, std::streamsize count) override {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return released_; });
        return std::stringbuf::xsputn(bytes, count);
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool released_ = false;
};

TEST(Writer, DropsWhatPassesTheBoundAndSaysHowMuch) {
    HeldBuffer held;
    std::ostream target(&held);
    contest::Writer writer(target, 350, "log lines");
    const std::string line(99, 'x');
    for (int i = 0; i < 10; ++i) writer.Stream() << i << line.substr(1) << '\n' << std::flush;
    // Held: nothing has gone, and a wait for it can be given up.
    EXPECT_FALSE(writer.Drain([] { return true; }));
    held.Release();
    writer.Stream() << "after\n" << std::flush;
    EXPECT_TRUE(writer.Drain({}));
    const std::string rest = line.substr(1) + "\n";
    EXPECT_EQ(held.str(), "0" + rest + "1" + rest + "2" + rest +
                              "grade-contest: 7 log lines dropped: the output was not taken in time\nafter\n");
    EXPECT_FALSE(writer.Failed());
}

TEST(Writer, TargetThatRefusesIsFailed) {
    std::ostringstream target;
    target.setstate(std::ios::badbit);
    contest::Writer writer(target, 1000, "lines");
    writer.Stream() << "a line\n" << std::flush;
    EXPECT_TRUE(writer.Drain({}));
    EXPECT_TRUE(writer.Failed());
}

}  // namespace
