// CheckTest with the largest AnswerCount, 2147483647, over an expected output
// that holds more numbers than that: the marking reads exactly AnswerCount of
// them and no counter overflows. The expected output (about 4 GiB) is made up
// as it is read by a small host of this test's own; Judgment.cpp is built
// into this test with signed-overflow checks, so an overflowing counter stops
// the test instead of behaving as the optimiser chose.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checker/Checker.h"
#include "framework/Framework.h"

namespace {

// Expected output: AnswerCount numbers "1", then one "5" that must never be
// marked, each followed by a blank.
constexpr uint64_t OnesCount = INT32_MAX;
constexpr uint64_t ExpectedBytes = (OnesCount + 1) * 2;

struct StreamFile {
    const char *Name;
    std::string Bytes;  // empty: the expected output above
    uint64_t Position;
};

StreamFile Files[] = {
    {"input", "5 2147483647 0\r\n", 0},
    {"expected", "", 0},
    {"output", "5 x\r\n", 0},
};

StreamFile &FileOf(PlatformHandle handle) { return Files[handle.Value]; }

// Fills buffer with expected-output bytes from position on.
int ExpectedBytesAt(uint64_t position, unsigned char *buffer, int capacity) {
    int got = 0;
    for (; got < capacity && position < ExpectedBytes; ++got, ++position)
        buffer[got] = position % 2 == 1 ? ' ' : position / 2 < OnesCount ? '1' : '5';
    return got;
}

}  // namespace

// ---- The test's host: three read-only files, nothing else -----------------------

const char PlatformSeparator[] = "/";
void PlatformStart() {}
PlatformHandle PlatformStandardOutput() { return PlatformHandle{-1}; }
void PlatformHoldInterrupt() {}
void PlatformExit(int status) { std::_Exit(status); }
int PlatformOwnPath(char *, int) { return 0; }

int PlatformOpen(const char *name, PlatformOpenMode, PlatformLinkRule, PlatformHandle *handle) {
    for (intptr_t i = 0; i < 3; ++i)
        if (strcmp(name, Files[i].Name) == 0) {
            Files[i].Position = 0;
            *handle = PlatformHandle{i};
            return 0;
        }
    return 2;
}

int PlatformRead(PlatformHandle handle, unsigned char *buffer, int capacity, int *got) {
    StreamFile &file = FileOf(handle);
    if (file.Bytes.empty()) {
        *got = ExpectedBytesAt(file.Position, buffer, capacity);
    } else {
        uint64_t left = file.Bytes.size() - file.Position;
        *got = static_cast<int>(left < static_cast<uint64_t>(capacity) ? left : capacity);
        memcpy(buffer, file.Bytes.data() + file.Position, static_cast<size_t>(*got));
    }
    file.Position += static_cast<uint64_t>(*got);
    return 0;
}

int PlatformWrite(PlatformHandle, const unsigned char *, int) { return 0; }
int PlatformClose(PlatformHandle) { return 0; }
int PlatformIdentify(PlatformHandle handle, PlatformFileIdentity *identity) {
    *identity = PlatformFileIdentity{0, static_cast<uint64_t>(handle.Value)};
    return 0;
}
int PlatformCreateReplacement(const char *, PlatformHandle *) { return 5; }
int PlatformCommitReplacement(PlatformHandle) { return 5; }
void PlatformDiscardReplacement(PlatformHandle) {}

namespace {

std::string MessageOf(int row, int test) {
    const MessageText &message = MsgAt(Task, row, test);
    return std::string(reinterpret_cast<const char *>(message.Bytes), message.Length);
}

TEST(AnswerCount, TheLargestReadsExactlyThatManyExpectedNumbers) {
    NumTests = Task.Tests = 1;
    Task.Rows = 1;
    CurTest = 1;
    OpenRead(InpFile, TextOf("input"));
    OpenRead(ExpFile, TextOf("expected"));
    OpenRead(OutFile, TextOf("output"));
    ASSERT_EQ(TakeIoError(), 0);
    CheckTest();
    // The 5 after the 2147483647th number is not marked, so the contestant's
    // 5 is wrong (marked, it would be taken and "x" would be a format error).
    EXPECT_EQ(MessageOf(1, 1), "HIBA: A megold\xE1s hib\xA0s");
    EXPECT_EQ(ScoreAt(Task, 1, 1), 0);
    // Read ahead stops within one buffer of the last number marked.
    EXPECT_GE(Files[1].Position, OnesCount * 2);
    EXPECT_LE(Files[1].Position, OnesCount * 2 + TextBufferSize);
}

}  // namespace
