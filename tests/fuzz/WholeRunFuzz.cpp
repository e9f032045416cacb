// Fuzz target: a whole checker run (start-up, preparation, judgment and the
// grade file, through RunChecker) over in-memory files that the input
// supplies, with one of the task judgments that the input selects: today's
// set of numbers or a stock one. Every judgment is built into this target
// with its CheckTest renamed (tests/fuzz/CMakeLists.txt), and the target's
// own CheckTest calls the one selected. Whatever the files hold, the run
// must end in one of three ways:
//   - exit status 0 with the grade file written and closed, every file closed,
//     and no other file changed;
//   - exit status 1 without a grade file, after "verseny.dat file does not
//     exist";
//   - a run-time error whose status is the number its line prints (and 255
//     only for the user's interrupt);
// and standard output may hold only the lines the checker is allowed to
// print. Every run that does not end with 0 leaves every file as it found
// it: an old grade file byte for byte, and no temporary file. A run that
// ends with 0 records only the messages of the framework and of the
// selected judgment, and scores a test's row only when it is "HELYES": 1
// for today's judgment, the row's maximum score for a stock one; and no test
// scores at all where the contestant's output or time file is a link, or the
// checker runs inside its test directory (the outputs are then the expected
// outputs themselves). Without a
// planned host fault, a second run with another read block size must end
// exactly as the first.
//
// Input: four header bytes, then the contest file, the time file, the test
// input, the expected output, the contestant's output and the task's
// settings file (read by the stock judgments), separated by Separator.
// Files after the last part given are missing.
//   byte 0: bits 0-2 the program's own path (OwnPaths), bit 3 no program file,
//           bit 4 a read-only program file, bit 5 the test's files for every
//           test 1..20 (else for test 1 only), bits 6-7 the time file's kind
//           (Kinds)
//   byte 1: bits 0-1 the contestant's output's kind (Kinds), bit 2 no contest
//           file, bits 3-7 the read block size of the second run
//   byte 2: the host call that fails (0: none)
//   byte 3: bits 0-2 how it fails (Faults), bits 3-4 the old grade file's
//           kind (OldGradeKinds), bits 5-6 the judgment (Judgments), bit 7
//           a linked output is a hard link (else a symbolic one)
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "PlatformMemory.h"
#include "checker/Checker.h"
#include "framework/Framework.h"
#include "framework/FrameworkInternal.h"
#include "textfiles/TextInternal.h"

// Each task judgment's CheckTest, as it is renamed in this target.
void NumberSetCheckTest();
void TokensCheckTest();
void RealsCheckTest();
void RowsCheckTest();

namespace {

const char Separator[] = "\xFE|\xFE";

const char *const OwnPaths[8] = {
    "/t/ABC.exe", "/t/abc.EXE", "ABC.exe", "/w/ABC.exe", "", "/t/AB", "/t/x/ABC.exe",
    "/t/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.exe"};

// What a contestant's file is; Linked: the time file a symbolic link to
// another contestant's, the output a link to the test's expected output.
enum ContestantKind { Regular, ReadOnly, Special, Linked };
const MemoryFileKind Kinds[3] = {MemoryRegular, MemoryReadOnly, MemorySpecial};

// The own path whose test directory is the current directory.
constexpr int InsideTestDirectory = 3;

// An earlier run's grade file under the task's grade name, or none.
enum OldGrade { NoOldGrade, OldGradeRegular, OldGradeReadOnly, OldGradeSpecial };
const char OldGradeBytes[] = "an earlier run's grade\r\n  1  1\r\n";

// Failure numbers a planned fault reports; Interrupt stands for Ctrl-C.
constexpr int Interrupt = -1;
const int Faults[8] = {2, 3, 5, 101, 162, PlatformOtherFailure, 4, Interrupt};

const char TestChars[] = "123456789abcdefghijk";

// The lines the checker may print before it ends (the run-time error line
// comes last and is checked on its own).
const char *const ConsoleLines[] = {
    "Gradkit error: Time file not found\r\n",
    "Gradkit error:Test input not found\r\n",
    "Gradkit error:Test outpout not found\r\n",
};
const char NoContestLine[] = "verseny.dat file does not exist\r\n";

// The messages of the results table: the framework's (and an empty one),
// then the judgments'.
const char *const FrameworkMessages[] = {
    "",
    "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s",
    "HIBA: Nincs output \xE1llom\xE1ny",
    "HIBA: nincs EXE \xE1llom\xE1ny!",
    "TEST ERROR: Time file not found",
    "TEST ERROR: Test input not found",
    "TEST ERROR: Test output not found",
};
const char Correct[] = "HELYES";
const char Wrong[] = "HIBA: A megold\xE1s hib\xA0s";
const char FormatError[] = "HIBA: Output form\xE1tum hiba";
const char TooManyNumbers[] = "HIBA: T\x94" "bb sz\xA0mot \xA1rt ki";
const char TooMany[] = "HIBA: T\x94" "bb adatot \xA1rt ki";
const char TooFew[] = "HIBA: Kevesebb adatot \xA1rt ki";
const char Inexact[] = "HIBA: Pontatlan eredm\xE9ny";
const char Missing[] = "HIBA: Hi\xA0nyzik a sor";

// A task judgment: its CheckTest, what a correct row scores, and its
// verdicts other than Correct.
struct Judgment {
    void (*Check)();
    bool ScoresMaximum;  // the row's maximum score; else 1
    std::vector<std::string> Verdicts;
};

const Judgment Judgments[4] = {
    {NumberSetCheckTest, false, {Wrong, FormatError, TooManyNumbers}},
    {TokensCheckTest, true, {Wrong, TooMany, TooFew}},
    {RealsCheckTest, true, {Wrong, TooMany, TooFew, Inexact}},
    {RowsCheckTest, true, {Wrong, TooMany, TooFew, Missing}},
};

const Judgment *Selected = &Judgments[0];
// No test may score in this run (see the top).
bool NothingScores = false;

using FileSystem = std::map<std::string, MemoryEntry>;

struct Outcome {
    int Status;
    std::string Console;
    std::vector<std::string> Committed;  // names a grade file took
    FileSystem Before, After;            // every file, before and after the run
    bool operator==(const Outcome &other) const = default;
};

[[noreturn]] void Fail(const char *what, const Outcome &outcome) {
    fprintf(stderr, "run promise broken: %s (status %d)\nconsole:\n", what, outcome.Status);
    fwrite(outcome.Console.data(), 1, outcome.Console.size(), stderr);
    abort();
}

std::vector<std::string> SplitParts(const uint8_t *data, size_t size) {
    std::string all(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = all.find(Separator, from);
        if (at == std::string::npos || parts.size() == 5) {
            parts.push_back(all.substr(from));
            return parts;
        }
        parts.push_back(all.substr(from, at - from));
        from = at + sizeof Separator - 1;
    }
}

// Every number of the run state back to zero, every text empty, every file
// closed: the state a process starts with.
void ResetRunState(int block) {
    Task = TaskRecord{};
    NumTests = 0;
    CurTest = 0;
    TestDir = TaskName = TestSuffix = ShortText{};
    InpName = ExpName = OutName = TimeName = ShortText{};
    InpFile = TextFile{};
    ExpFile = TextFile{};
    OutFile = TextFile{};
    TimeFile = RecordFile{};
    ContestFile = TextFile{};
    ContestIdentity = FileIdentity{};
    GradeFile = TextFile{};
    OtherTask = TaskRecord{};
    StockSettings = DefaultStockSettings;
    StockSettingsRead = false;
    StockSettingsFile = TextFile{};
    StdOut = TextFile{};
    IoError = 0;
    TextReadBlock = block;
}

struct Setup {
    uint8_t Header[4];
    std::vector<std::string> Parts;
};

int TimeKind(const Setup &setup) { return setup.Header[0] >> 6; }
int OutputKind(const Setup &setup) { return setup.Header[1] & 3; }

// The time file: of its kind, or a symbolic link to another contestant's
// time file of the same bytes.
void PlaceTimeFile(const Setup &setup, const std::string &name, const std::string &bytes) {
    if (TimeKind(setup) != Linked) return MemoryPutFile(name, bytes, Kinds[TimeKind(setup)]);
    MemoryPutFile("/" + name, bytes);
    MemoryPutFile(name, "/" + name, MemorySymbolicLink);
}

// The output: of its kind, or a link to the expected output (a hard link
// only to one that exists).
void PlaceOutput(const Setup &setup, const std::string &name, const std::string &bytes, const std::string &expected) {
    if (OutputKind(setup) != Linked) return MemoryPutFile(name, bytes, Kinds[OutputKind(setup)]);
    if (setup.Header[3] & 128 && MemoryFileExists(expected)) return MemoryPutHardLink(name, expected);
    MemoryPutFile(name, expected, MemorySymbolicLink);
}

// The files where the checker started through the chosen path looks for them.
void PlaceFiles(const Setup &setup) {
    std::string ownPath = OwnPaths[setup.Header[0] & 7];
    MemorySetOwnPath(ownPath);
    size_t split = ownPath.rfind('/');
    std::string testDir = split == std::string::npos ? "" : ownPath.substr(0, split + 1);
    std::string base = ownPath.substr(testDir.size());
    std::string task = base.size() > 4 ? base.substr(0, base.size() - 4) : "";
    for (char &c : task)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

    const std::vector<std::string> &parts = setup.Parts;
    auto part = [&](size_t i) { return i < parts.size() ? &parts[i] : nullptr; };
    if (!(setup.Header[1] & 4)) MemoryPutFile(testDir + "verseny.dat", *part(0));
    if (!(setup.Header[0] & 8))
        MemoryPutFile(task + ".exe", "MZ", setup.Header[0] & 16 ? MemoryReadOnly : MemoryRegular);
    int tests = setup.Header[0] & 32 ? 20 : 1;
    for (int t = 0; t < tests; ++t) {
        std::string suffix(1, TestChars[t]);
        // The test directory first: where it is the current directory, the
        // contestant's output is the expected output.
        if (part(2)) MemoryPutFile(testDir + "/" + task + ".be" + suffix, *part(2));
        if (part(3)) MemoryPutFile(testDir + "/" + task + ".ki" + suffix, *part(3));
        if (part(1)) PlaceTimeFile(setup, task + ".st" + suffix, *part(1));
        if (part(4)) PlaceOutput(setup, task + ".ki" + suffix, *part(4), testDir + "/" + task + ".ki" + suffix);
    }
    if (part(5)) MemoryPutFile(testDir + task + ".cfg", *part(5));
    switch ((setup.Header[3] >> 3) & 3) {
    case NoOldGrade: break;
    case OldGradeRegular: MemoryPutFile(task + ".grd", OldGradeBytes); break;
    case OldGradeReadOnly: MemoryPutFile(task + ".grd", OldGradeBytes, MemoryReadOnly); break;
    case OldGradeSpecial: MemoryPutFile(task + ".grd", "", MemorySpecial); break;
    }
}

Outcome RunOnce(const Setup &setup, int block, bool withFault) {
    Selected = &Judgments[(setup.Header[3] >> 5) & 3];
    NothingScores = TimeKind(setup) == Linked || OutputKind(setup) == Linked || (setup.Header[0] & 7) == InsideTestDirectory;
    MemoryReset();
    PlaceFiles(setup);
    int fault = Faults[setup.Header[3] % 8];
    if (withFault && setup.Header[2] != 0) {
        if (fault == Interrupt)
            MemoryInterruptAtCall(setup.Header[2]);
        else
            MemoryFailCall(setup.Header[2], fault);
    }
    ResetRunState(block);
    Outcome outcome;
    outcome.Before = MemoryFiles();
    static std::jmp_buf exitTarget;
    MemoryExitTarget = &exitTarget;
    if (setjmp(exitTarget) == 0) {
        RunChecker();
        fprintf(stderr, "RunChecker returned\n");
        abort();
    }
    MemoryExitTarget = nullptr;
    outcome.Status = MemoryExitStatus;
    outcome.Console = MemoryConsole();
    outcome.Committed = MemoryCommittedFiles();
    outcome.After = MemoryFiles();
    return outcome;
}

std::vector<std::string> LinesOf(const std::string &text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end + 2 - from));
        from = end + 2;
    }
    return lines;
}

// What a malformed settings file's console line may say is wrong.
const char *const SettingsFaults[] = {
    "not a setting of this checker",
    "the key is given twice",
    "the key has no value",
    "more than a key and a value on the line",
    "the value is not yes or no",
    "the value is not a tolerance (a real, 0 or more, of at most 18 digits)",
};

// A stock judgment's settings file that cannot be opened, or a malformed
// one, stops the run after one of these lines: "... cannot be opened", or
// "... line N: " and a fault. The task name is the run's.
bool IsSettingsLine(const std::string &line) {
    if (Selected == &Judgments[0]) return false;
    std::string head = "Gradkit error: " + std::string(reinterpret_cast<const char *>(TaskName.Bytes), TaskName.Length) +
                       ".cfg ";
    if (line.compare(0, head.size(), head) != 0) return false;
    std::string rest = line.substr(head.size());
    if (rest == "cannot be opened\r\n") return true;
    if (rest.compare(0, 5, "line ") != 0) return false;
    size_t at = 5;
    while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9') ++at;
    if (at == 5) return false;
    for (const char *fault : SettingsFaults)
        if (rest.substr(at) == std::string(": ") + fault + "\r\n") return true;
    return false;
}

bool IsPermittedLine(const std::string &line) {
    for (const char *permitted : ConsoleLines)
        if (line == permitted) return true;
    return IsSettingsLine(line);
}

// "Runtime error NNN at SSSS:OOOO." CR LF; yields NNN.
bool IsRunErrorLine(const std::string &line, int *number) {
    const char pattern[] = "Runtime error ddd at hhhh:hhhh.\r\n";
    if (line.size() != sizeof pattern - 1) return false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        bool ok = pattern[i] == 'd'   ? c >= '0' && c <= '9'
                  : pattern[i] == 'h' ? (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')
                                      : c == pattern[i];
        if (!ok) return false;
    }
    *number = std::stoi(line.substr(14, 3));
    return true;
}

// The numbers a run may stop with: the failures of the text layer and of the
// host, and the framework's range, overflow and real checks.
bool IsRunErrorNumber(int status, int plannedFailure) {
    const int numbers[] = {2, 3, 4, 5, 100, 101, 106, 162, PlatformOtherFailure, 201, 205, 215};
    for (int n : numbers)
        if (status == n) return true;
    return status == plannedFailure;
}

// A run that ends with 0 changes one file, the grade file it committed, and
// leaves it a regular file; any other run changes nothing at all.
void CheckFilesLeft(const Outcome &outcome) {
    FileSystem expected = outcome.Before;
    if (outcome.Status == 0) {
        if (outcome.Committed.size() != 1) Fail("exit status 0 without exactly one grade file", outcome);
        const std::string &grade = outcome.Committed[0];
        auto written = outcome.After.find(grade);
        if (written == outcome.After.end() || written->second.Kind != MemoryRegular)
            Fail("exit status 0 without a regular grade file", outcome);
        expected[grade] = written->second;
    } else if (!outcome.Committed.empty()) {
        Fail("a grade file committed by a run that did not end with 0", outcome);
    }
    if (outcome.After != expected)
        Fail(outcome.Status == 0 ? "a file other than the grade file changed, or a temporary file was left"
                                 : "a failed run changed a file or left a temporary file",
             outcome);
}

bool IsMessageOf(const Judgment &judgment, const std::string &message) {
    for (const char *framework : FrameworkMessages)
        if (message == framework) return true;
    for (const std::string &verdict : judgment.Verdicts)
        if (message == verdict) return true;
    return message == Correct;
}

// The results table that a run ending with 0 has written: every message is
// one that the framework or the judgment records, and a row scores only
// when it is correct, what the judgment gives a correct row.
void CheckResults(const Outcome &outcome) {
    for (int test = 1; test <= NumTests; ++test) {
        for (int row = 1; row <= Task.Rows; ++row) {
            const MessageText &text = Task.Msg[row - 1][test - 1];
            std::string message(reinterpret_cast<const char *>(text.Bytes), text.Length);
            if (!IsMessageOf(*Selected, message)) Fail("a message that neither the framework nor the judgment has", outcome);
            int16_t maximum = Selected->ScoresMaximum ? Task.MaxScore[row - 1][test - 1] : 1;
            if (Task.Score[row - 1][test - 1] != (message == Correct ? maximum : 0))
                Fail("a score that does not go with its message", outcome);
            if (NothingScores && (message == Correct || Task.Score[row - 1][test - 1] != 0))
                Fail("a linked or test-directory output, or a linked time file, scored", outcome);
        }
    }
}

void CheckOutcome(const Outcome &outcome, int plannedFailure, bool interruptPlanned) {
    CheckFilesLeft(outcome);
    std::vector<std::string> lines = LinesOf(outcome.Console);
    int printedNumber = -1;
    bool endsWithRunError = !lines.empty() && IsRunErrorLine(lines.back(), &printedNumber);
    for (size_t i = 0; i + (endsWithRunError ? 1 : 0) < lines.size(); ++i) {
        // The interrupt may come between that line and the end of the run.
        bool noContest = lines[i] == NoContestLine && lines.size() == 1 &&
                         (outcome.Status == 1 || (outcome.Status == 255 && interruptPlanned));
        bool allowed = IsPermittedLine(lines[i]) || noContest;
        if (!allowed) Fail("a line the checker may not print", outcome);
    }
    switch (outcome.Status) {
    case 0:
        if (endsWithRunError) Fail("a run-time error line with exit status 0", outcome);
        if (MemoryOpenHandles() != 0) Fail("exit status 0 with files left open", outcome);
        {
            int rows = Task.Rows > 0 ? Task.Rows : 0;
            int tests = NumTests > 0 ? NumTests : 0;
            std::vector<std::string> gradeLines = LinesOf(outcome.After.at(outcome.Committed[0]).Bytes);
            if (gradeLines.size() != static_cast<size_t>(rows + tests * rows + 1))
                Fail("a grade file with a wrong number of lines", outcome);
            for (const std::string &line : gradeLines)
                if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0)
                    Fail("a grade file line that does not end in CR LF", outcome);
        }
        CheckResults(outcome);
        break;
    case 1:
        if (outcome.Console != NoContestLine) Fail("exit status 1 without its one console line", outcome);
        break;
    case 255:
        if (!interruptPlanned || !MemoryFaultDelivered()) Fail("exit status 255 without an interrupt", outcome);
        if (endsWithRunError) Fail("a run-time error line after the interrupt", outcome);
        break;
    default:
        if (!IsRunErrorNumber(outcome.Status, plannedFailure)) Fail("a run-time error of an unexpected number", outcome);
        if (endsWithRunError) {
            if (printedNumber != outcome.Status) Fail("the exit status differs from the printed number", outcome);
        } else if (!MemoryFaultHitConsole()) {
            Fail("a run-time error without its line", outcome);
        }
        break;
    }
}

// For looking at a reproducer: WHOLE_RUN_SHOW=1 whole_run_fuzz FILE
void Show(const Outcome &outcome) {
    fprintf(stderr, "status %d\n--- console\n", outcome.Status);
    fwrite(outcome.Console.data(), 1, outcome.Console.size(), stderr);
    for (const auto &[name, entry] : outcome.After) {
        auto before = outcome.Before.find(name);
        if (before != outcome.Before.end() && before->second == entry) continue;
        fprintf(stderr, "--- %s (kind %d)\n", name.c_str(), static_cast<int>(entry.Kind));
        fwrite(entry.Bytes.data(), 1, entry.Bytes.size(), stderr);
    }
}

}  // namespace

void CheckTest() { Selected->Check(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    Setup setup;
    memcpy(setup.Header, data, 4);
    setup.Parts = SplitParts(data + 4, size - 4);
    int fault = Faults[setup.Header[3] % 8];
    bool faultPlanned = setup.Header[2] != 0;

    Outcome first = RunOnce(setup, TextBufferSize, true);
    if (getenv("WHOLE_RUN_SHOW") != nullptr) Show(first);
    CheckOutcome(first, faultPlanned && fault != Interrupt ? fault : 0, faultPlanned && fault == Interrupt);
    if (!faultPlanned) {
        int selector = setup.Header[1] >> 3;
        int block = 1 + selector * selector * 3;
        Outcome second = RunOnce(setup, block, false);
        if (!(second == first)) Fail("another read block size ended the run differently", second);
    }
    TextReadBlock = TextBufferSize;
    return 0;
}
