// The two ends of a run: EndRun hands over standard output and exits with
// its status; RunError hands it over, prints "Runtime error NNN at
// SSSS:OOOO." CR LF and exits with the code. Also CheckIo and the user's
// interrupt. Every case runs in a child whose standard output goes to a file.
#include "TextTestSupport.h"
#include "support/RowName.h"
#include "support/SourceNumbers.h"

#include <csignal>
#include <regex>
#include <unistd.h>

namespace textfiles_test {
namespace {

const std::regex RunErrorForm("Runtime error [0-9]{3} at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");

class RunEndDeathTest : public ::testing::Test {
protected:
    std::string Out() const { return dir_.File("stdout"); }
    TempDir dir_;
};

// The calls whose lines the messages name.
constexpr int RunErrorLineNo = __LINE__ + 1;
[[noreturn]] void StopWith(int code) { RunError(code); }
constexpr int CheckIoLineNo = __LINE__ + 1;
void CheckHere() { CheckIo(); }

struct CodeCase {
    int Code;
    const char *Digits;
};

void PrintTo(const CodeCase &c, std::ostream *os) { *os << c.Code; }

class RunErrorCode : public RunEndDeathTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(RunErrorCode, PrintsTheCodeInThreeDigitsAndExitsWithIt) {
    const CodeCase &c = GetParam();
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            StopWith(c.Code);
        },
        ::testing::ExitedWithCode(c.Code), "");
    std::string printed = ReadBytes(Out());
    EXPECT_TRUE(std::regex_match(printed, RunErrorForm)) << Shown(printed);
    EXPECT_EQ(printed.substr(0, 17), std::string("Runtime error ") + c.Digits);
    // The location is this source file's number and the line of the call.
    EXPECT_EQ(printed, RunErrorLine(c.Code, source_numbers::RunEndTest, RunErrorLineNo));
}

const CodeCase CodeCases[] = {{2, "002"}, {5, "005"}, {106, "106"}, {201, "201"}, {255, "255"}};

INSTANTIATE_TEST_SUITE_P(RunEndDeathTest, RunErrorCode, ::testing::ValuesIn(CodeCases),
                         [](const auto &info) { return std::string("Code") + info.param.Digits; });

TEST_F(RunEndDeathTest, RunErrorHandsOverStandardOutputFirst) {
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            WriteText(StdOut, "line one");
            WriteLineEnd(StdOut);
            WriteInt(StdOut, -42, 5);  // no line end: still collected
            StopWith(2);
        },
        ::testing::ExitedWithCode(2), "");
    EXPECT_EQ(ReadBytes(Out()), "line one\r\n  -42" + RunErrorLine(2, source_numbers::RunEndTest, RunErrorLineNo));
}

TEST_F(RunEndDeathTest, RunErrorPrintsEvenWithAnErrorPending) {
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            WriteText(StdOut, "before");
            auto closed = NewTextFile();
            ReadInt(*closed);  // 104 pending: later writes write nothing
            WriteText(StdOut, "silenced");
            StopWith(104);
        },
        ::testing::ExitedWithCode(104), "");
    EXPECT_EQ(ReadBytes(Out()), "before" + RunErrorLine(104, source_numbers::RunEndTest, RunErrorLineNo));
}

struct EndCase {
    const char *Name;
    int Status;
    const char *Text;
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.Name; }

class EndRunStatus : public RunEndDeathTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndRunStatus, HandsOverStandardOutputAndExits) {
    const EndCase &c = GetParam();
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            WriteText(StdOut, c.Text);
            EndRun(c.Status);
        },
        ::testing::ExitedWithCode(c.Status), "");
    EXPECT_EQ(ReadBytes(Out()), c.Text);
}

const EndCase EndCases[] = {
    {"status 0 with nothing written", 0, ""},
    {"status 0", 0, "written"},
    {"status 3", 3, "abc"},
    {"status 255", 255, "x"},
};

INSTANTIATE_TEST_SUITE_P(RunEndDeathTest, EndRunStatus, ::testing::ValuesIn(EndCases), ByRowName());

TEST_F(RunEndDeathTest, EndRunHandsOverMoreThanOneBuffer) {
    const std::string big(2 * TextBufferSize + 3, 'b');
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            for (char c : big) WriteChar(StdOut, static_cast<unsigned char>(c));
            EndRun(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(Out()), big);
}

TEST_F(RunEndDeathTest, CheckIoStopsWithThePendingCode) {
    EXPECT_EXIT(
        {
            StdOutToFile(Out());
            StartRun();
            CheckHere();  // nothing pending: returns
            WriteText(StdOut, "passed");
            auto closed = NewTextFile();
            ReadInt(*closed);
            CheckHere();
            _exit(0);
        },
        ::testing::ExitedWithCode(104), "");
    EXPECT_EQ(ReadBytes(Out()), "passed" + RunErrorLine(104, source_numbers::RunEndTest, CheckIoLineNo));
}

// Standard output goes to the host a whole line at a time, and the interrupt
// reads nothing of the text layer: a line is delivered once, whole, and text
// still waiting for its line end is not delivered. SIGINT starts at its
// default action, as for a program started from a terminal: a test run in
// the background inherits it ignored, and the host then leaves it so.
TEST_F(RunEndDeathTest, TheUserInterruptEndsTheRunWithWholeLinesOnly) {
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_DFL);
            StdOutToFile(Out());
            StartRun();
            WriteText(StdOut, "whole");
            WriteLineEnd(StdOut);
            WriteText(StdOut, "half");
            raise(SIGINT);
            _exit(0);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(ReadBytes(Out()), "whole\r\n");
}

}  // namespace
}  // namespace textfiles_test
