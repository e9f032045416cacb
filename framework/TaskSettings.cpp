// SettingsOfTask: the task's settings file, read once and checked whole.
#include "framework/TaskSettings.h"

#include "framework/FrameworkInternal.h"

// 1e-6 = 0.1 x 10^-5.
constexpr DecimalReal OneMillionth{false, 1, -5, {1}};

const TaskSettings DefaultStockSettings{OneMillionth, OneMillionth, LetterCase::Exact, true};
TaskSettings StockSettings = DefaultStockSettings;
bool StockSettingsRead = false;
TextFile StockSettingsFile{};

namespace {

// One key of the file: its name, the program kind that takes it, and what
// its value sets.
enum class Setting : uint8_t { AbsoluteTolerance, RelativeTolerance, LetterCase, ExtraLines };
struct KeyEntry {
    const char *Name;
    uint8_t Kind;
    Setting Sets;
};
constexpr KeyEntry Keys[] = {
    {"absolute-tolerance", ToleranceKeys, Setting::AbsoluteTolerance},
    {"relative-tolerance", ToleranceKeys, Setting::RelativeTolerance},
    {"case-insensitive", LetterCaseKey, Setting::LetterCase},
    {"ignore-extra-lines", ExtraLinesKey, Setting::ExtraLines},
};
constexpr int KeyCount = sizeof Keys / sizeof Keys[0];

ShortText FileName() {
    ShortText name = TaskName;
    AppendText(name, ".cfg");
    return name;
}

// The organiser mends the file: a console line that names the line and the
// fault, then the run stops as for a malformed contest file.
[[noreturn]] void Malformed(int line, const char *fault) {
    WriteText(StdOut, "Gradkit error: ");
    WriteText(StdOut, FileName());
    WriteText(StdOut, " line ");
    WriteInt(StdOut, line);
    WriteText(StdOut, ": ");
    WriteText(StdOut, fault);
    WriteLineEnd(StdOut);
    CheckIo();
    RunError(106);
}

unsigned char Folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// A token of the file against a word, a..z alike A..Z.
bool IsWord(const ShortText &token, const char *word) {
    int i = 0;
    for (; i < token.Length && word[i] != 0; ++i)
        if (Folded(token.Bytes[i]) != static_cast<unsigned char>(word[i])) return false;
    return i == token.Length && word[i] == 0;
}

int KeyIndex(const ShortText &token) {
    for (int k = 0; k < KeyCount; ++k)
        if (IsWord(token, Keys[k].Name)) return k;
    return -1;
}

bool YesOrNo(const ShortText &value, int line) {
    if (IsWord(value, "yes")) return true;
    if (!IsWord(value, "no")) Malformed(line, "the value is not yes or no");
    return false;
}

DecimalReal Tolerance(const ShortText &value, int line) {
    DecimalReal tolerance;
    if (!ParseDecimal(value, tolerance) || tolerance.Negative || tolerance.DigitCount > ToleranceDigitLimit)
        Malformed(line, "the value is not a tolerance (a real, 0 or more, of at most 18 digits)");
    return tolerance;
}

void Apply(Setting setting, const ShortText &value, int line) {
    switch (setting) {
    case Setting::AbsoluteTolerance: StockSettings.AbsoluteTolerance = Tolerance(value, line); break;
    case Setting::RelativeTolerance: StockSettings.RelativeTolerance = Tolerance(value, line); break;
    case Setting::LetterCase:
        StockSettings.Letters = YesOrNo(value, line) ? LetterCase::Ignored : LetterCase::Exact;
        break;
    case Setting::ExtraLines: StockSettings.ExtraLinesIgnored = YesOrNo(value, line); break;
    }
}

// One line of the file, from its start up to its line end; set records the
// keys given so far.
void ReadSettingLine(TextFile &file, int line, uint8_t keys, bool (&set)[KeyCount]) {
    if (SeekAnyLineEnd(file)) return;
    ShortText key, value;
    bool keyGoesOn = ReadToken(file, key);
    if (key.Bytes[0] == '#') return;
    int k = keyGoesOn ? -1 : KeyIndex(key);
    if (k < 0 || (Keys[k].Kind & keys) == 0) Malformed(line, "not a setting of this checker");
    if (set[k]) Malformed(line, "the key is given twice");
    set[k] = true;
    if (SeekAnyLineEnd(file)) Malformed(line, "the key has no value");
    bool valueGoesOn = ReadToken(file, value);
    if (valueGoesOn || !SeekAnyLineEnd(file)) Malformed(line, "more than a key and a value on the line");
    CheckIo();
    Apply(Keys[k].Sets, value, line);
}

void ReadSettingsFile(TextFile &file, uint8_t keys) {
    bool set[KeyCount] = {};
    SkipByteOrderMark(file);
    for (int line = 1; !TextEnded(file); ++line) {
        ReadSettingLine(file, line, keys, set);
        SkipAnyLine(file);
        CheckIo();
    }
    CheckIo();
}

}  // namespace

const TaskSettings &SettingsOfTask(uint8_t keys) {
    if (StockSettingsRead) return StockSettings;
    StockSettingsRead = true;
    ShortText name = TestDir;
    AppendText(name, FileName());
    OpenRead(StockSettingsFile, name);
    if (IoError == 2) {  // no such file: every setting keeps its default
        TakeIoError();
        return StockSettings;
    }
    if (uint16_t failure = TakeIoError()) {  // there, but not a file that can be read
        WriteText(StdOut, "Gradkit error: ");
        WriteText(StdOut, FileName());
        WriteText(StdOut, " cannot be opened");
        WriteLineEnd(StdOut);
        CheckIo();
        RunError(failure);
    }
    ReadSettingsFile(StockSettingsFile, keys);
    CloseFile(StockSettingsFile);
    CheckIo();
    return StockSettings;
}
