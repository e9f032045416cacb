// Init: the program's own path, the contest file and the program file probe.
#include "framework/Framework.h"
#include "framework/FrameworkInternal.h"
#include "framework/RangeChecks.h"

namespace {

constexpr int PathLimit = 255;
constexpr int ExtensionLength = 4;  // ".exe" and the like

ShortText UpperCased(ShortText text) {
    for (int i = 0; i < text.Length; ++i)
        if (text.Bytes[i] >= 'a' && text.Bytes[i] <= 'z') text.Bytes[i] = static_cast<unsigned char>(text.Bytes[i] - 'a' + 'A');
    return text;
}

ShortText Slice(const char *bytes, int from, int to) {
    ShortText text{};
    for (int i = from; i < to; ++i) text.Bytes[text.Length++] = static_cast<unsigned char>(bytes[i]);
    return text;
}

// TestDir: the program path up to its last separator, that included.
// TaskName: the rest less its extension, upper-cased.
void SplitProgramPath() {
    char path[PathLimit];
    int length = PlatformOwnPath(path, PathLimit);
    int split = 0;
    for (int i = 0; i < length; ++i)
        if (path[i] == PlatformSeparator[0]) split = i + 1;
    TestDir = Slice(path, 0, split);
    TaskName = length - split > ExtensionLength ? UpperCased(Slice(path, split, length - ExtensionLength)) : ShortText{};
}

// One row of maximum scores, its numbers possibly running over several
// lines, then the rest of its last line.
void ReadScoreRow(TextFile &contest, TaskRecord &task, int row) {
    for (int test = 1; test <= task.Tests; ++test) {
        int16_t maxScore = To16(ReadInt(contest));
        MaxScoreAt(task, row, test) = maxScore;
        ScoreAt(task, row, test) = 0;
        MsgAt(task, row, test) = MessageText{};
        TimeAt(task, test) = -1;
        CheckIo();
    }
    SkipLine(contest);
    CheckIo();
}

// A number that must fit 16 bits, then the rest of its line.
int16_t ReadInt16ThenSkipLine(TextFile &contest, CodePlace at = CodePlace::Here()) {
    int16_t value = To16(ReadInt(contest), at);
    SkipLine(contest);
    CheckIo(at);
    return value;
}

// One section; it is the task's when its upper-cased name line equals the
// current TaskName, which then takes the name line as written.
void ReadSection(TextFile &contest) {
    ShortText nameLine = ReadLine(contest, NameLineBytes);
    SkipLine(contest);
    CheckIo();
    bool ours = TextsEqual(UpperCased(nameLine), TaskName);
    TaskRecord &task = ours ? Task : OtherTask;
    if (ours) TaskName = nameLine;
    task.TimeLimit = StoreFloat48(ReadReal(contest));
    SkipLine(contest);
    CheckIo();
    task.Tests = ReadInt16ThenSkipLine(contest);
    task.Rows = ReadInt16ThenSkipLine(contest);
    if (ours) NumTests = Task.Tests;
    for (int row = 1; row <= task.Rows; ++row) ReadScoreRow(contest, task, row);
}

void ReadContestFile(TextFile &contest) {
    int16_t sections = ReadInt16ThenSkipLine(contest);
    for (int section = 1; section <= sections; ++section) ReadSection(contest);
}

void LoadContestFile() {
    ShortText name = TestDir;
    AppendText(name, ContestFileLeafName);
    OpenRead(ContestFile, name);
    if (TakeIoError() != 0) {
        ShortText complaint = TextOf(ContestFileLeafName);
        AppendText(complaint, " file does not exist");
        WriteText(StdOut, complaint);
        WriteLineEnd(StdOut);
        CheckIo();
        EndRun(1);
    }
    ContestIdentity = IdentityOf(ContestFile);
    ReadContestFile(ContestFile);
    CloseFile(ContestFile);
    CheckIo();
}

// The contestant's program file must be there, not a link, and writable.
void ProbeProgramFile() {
    RecordFile program{};
    ShortText name = TaskName;
    AppendText(name, ".exe");
    OpenRecords(program, name, 128, RefuseLinks);
    if (TakeIoError() != 0) {
        // CurTest is still 0 here, so the message goes straight into the table.
        StoreMessage(MsgAt(Task, 1, 1), MessageNoProgram);
        Finish();
    }
    CloseFile(program);
    CheckIo();
}

}  // namespace

void Init() {
    SplitProgramPath();
    LoadContestFile();
    ProbeProgramFile();
    CurTest = 0;
}
