// NextTest: closing the previous test's files and preparing the next test.
#include "framework/FrameworkInternal.h"
#include "framework/RangeChecks.h"

namespace {

// TestDir + separator + TaskName + stem + suffix: the test directory's files.
ShortText TestDirectoryName(const char *stem) {
    ShortText name = TestDir;
    AppendText(name, PlatformSeparator);
    AppendText(name, TaskName);
    AppendText(name, stem);
    AppendText(name, TestSuffix);
    return name;
}

// TaskName + stem + suffix: the contestant's files, in the current directory.
ShortText CurrentDirectoryName(const char *stem) {
    ShortText name = TaskName;
    AppendText(name, stem);
    AppendText(name, TestSuffix);
    return name;
}

void ComposeNames() {
    unsigned char suffix = TestChar(CurTest);
    TestSuffix = ShortText{};
    TestSuffix.Bytes[TestSuffix.Length++] = suffix;
    InpName = TestDirectoryName(InputExtension);
    ExpName = TestDirectoryName(OutputExtension);
    OutName = CurrentDirectoryName(OutputExtension);
    TimeName = CurrentDirectoryName(TimeExtension);
}

// A fault of the test material: a console line, then the test's message.
void ReportMaterialFault(const char *consoleLine, const char *message) {
    WriteText(StdOut, consoleLine);
    WriteLineEnd(StdOut);
    CheckIo();
    StoreMessage(MsgAt(Task, 1, CurTest), message);
}

int32_t LittleEndian32(const unsigned char bytes[4]) {
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                uint32_t{bytes[3]} << 24);
}

// The run takes ticks x 5 / 91 seconds (Contract.h): the product is exact,
// the division rounds to nearest in extended precision.
bool WithinTimeLimit(int32_t ticks) {
    long double seconds =
        static_cast<long double>(int64_t{ticks} * TickPeriodSeconds) / static_cast<long double>(TicksPerPeriod);
    return seconds <= LoadFloat48(Task.TimeLimit);
}

bool PrepareTest() {
    ComposeNames();
    OpenRecords(TimeFile, TimeName, 4, RefuseLinks);
    if (TakeIoError() != 0) {
        ReportMaterialFault("Gradkit error: Time file not found", MessageNoTimeFile);
        return false;
    }
    unsigned char ticks[4], aux[4];
    ReadRecord(TimeFile, ticks);
    ReadRecord(TimeFile, aux);
    CheckIo();
    TimeAt(Task, CurTest) = LittleEndian32(aux) < 0 ? 999 : LittleEndian32(ticks);
    if (!WithinTimeLimit(LittleEndian32(ticks))) {
        StoreMessage(MsgAt(Task, 1, CurTest), MessageTimeLimit);
        return false;
    }
    return true;
}

// An output that is one of the test's own files under another name (a hard
// link to it, or the checker run inside the test directory) earns nothing:
// it is judged only when it is known to be another file than the contest
// file and than each of the test's input and expected output that is open.
bool OutputIsTestMaterial(bool inputOpen, bool expectedOpen) {
    FileIdentity output = IdentityOf(OutFile);
    return MayBeSameFile(output, ContestIdentity) || (inputOpen && MayBeSameFile(output, IdentityOf(InpFile))) ||
           (expectedOpen && MayBeSameFile(output, IdentityOf(ExpFile)));
}

void ReportMissingOutput() { StoreMessage(MsgAt(Task, 1, CurTest), MessageNoOutput); }

// The output, never through a link, then the input and the expected output.
// An output that is test material counts as a missing one, and a missing
// output is reported before a fault of the material, so both material files
// are opened before either of their faults is reported.
bool OpenTestFiles() {
    OpenRead(OutFile, OutName, RefuseLinks);
    if (TakeIoError() != 0) {
        ReportMissingOutput();
        return false;
    }
    OpenRead(InpFile, InpName);
    bool inputOpen = TakeIoError() == 0;
    OpenRead(ExpFile, ExpName);
    bool expectedOpen = TakeIoError() == 0;
    if (OutputIsTestMaterial(inputOpen, expectedOpen)) {
        ReportMissingOutput();
        return false;
    }
    if (!inputOpen) {
        ReportMaterialFault("Gradkit error:Test input not found", MessageNoTestInput);
        return false;
    }
    if (!expectedOpen) {
        ReportMaterialFault("Gradkit error:Test outpout not found", MessageNoExpectedOutput);
        return false;
    }
    return true;
}

}  // namespace

void CloseTestFiles() {
    CloseFile(TimeFile);
    TakeIoError();
    CloseFile(OutFile);
    TakeIoError();
    CloseFile(InpFile);
    TakeIoError();
    CloseFile(ExpFile);
    TakeIoError();
}

bool NextTest() {
    if (CurTest > 0) CloseTestFiles();
    CurTest = Add16(CurTest, 1);
    return PrepareTest() && OpenTestFiles();
}
