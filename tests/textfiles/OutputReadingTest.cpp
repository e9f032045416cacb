// The stock judgments' reads, under every read block size: lines that end at
// CR LF, a CR or an LF alone, the byte-order mark at the start, and the
// bulk pass over what two files hold alike, which must never change what a
// token-by-token comparison finds.
#include "TextTestSupport.h"
#include "textfiles/OutputReading.h"

namespace textfiles_test {
namespace {

// ---- Line ends of either kind -------------------------------------------------

// A text, then its lines as SeekAnyLineEnd, ReadToken and SkipAnyLine read
// them: each line's tokens, blank-separated, in brackets.
struct LinesCase {
    const char *Name;
    std::string Content;
    std::string Lines;
};

void PrintTo(const LinesCase &c, std::ostream *os) { *os << c.Name; }

std::string LinesOf(TextFile &file) {
    std::string lines;
    while (!TextEnded(file)) {
        std::string line;
        while (!SeekAnyLineEnd(file)) {
            ShortText token;
            ReadToken(file, token);
            line += (line.empty() ? "" : " ") + Bytes(token);
        }
        lines += "[" + line + "]";
        SkipAnyLine(file);
    }
    return lines;
}

const std::string LongBlanks(300, ' ');

const LinesCase LinesCases[] = {
    {"lines ended by LF", "a b\nc\n", "[a b][c]"},
    {"lines ended by CR LF", "a b\r\nc\r\n", "[a b][c]"},
    {"lines ended by CR", "a b\rc\r", "[a b][c]"},
    {"every kind in one text", "a\nb\r\nc\rd", "[a][b][c][d]"},
    {"an LF then a CR are two line ends", "a\n\rb", "[a][][b]"},
    {"a CR then CR LF are two line ends", "a\r\r\nb", "[a][][b]"},
    {"blanks before a line end", "a \t\x01\nb", "[a][b]"},
    {"an empty line of LF", "\n\nb", "[][][b]"},
    {"0x1A among the blanks ends the text", "a \x1A\nb", "[a]"},
    {"0x1A right after a line end", "a\n\x1A" "b", "[a]"},
    {"long blanks before an LF", "a" + LongBlanks + "\nb" + LongBlanks, "[a][b]"},
    // A token is read 255 bytes at a time, each part shown as a token here.
    {"a long line", std::string(600, 'x') + "\ny",
     "[" + std::string(255, 'x') + " " + std::string(255, 'x') + " " + std::string(90, 'x') + "][y]"},
};

class AnyLineEndRow : public BlockRowTest<LinesCase> {};

TEST_P(AnyLineEndRow, ReadsTheLines) {
    EXPECT_EQ(LinesOf(OpenContent(TheRow().Content)), TheRow().Lines);
    EXPECT_EQ(TakeIoError(), 0);
}

INSTANTIATE_FOR_ROWS_AND_BLOCKS(AnyLineEndRow, LinesCases);

// ---- The byte-order mark --------------------------------------------------------

struct MarkCase {
    const char *Name;
    std::string Content;
    std::string Left;  // what ReadLine then gives, as RunScript shows it
};

void PrintTo(const MarkCase &c, std::ostream *os) { *os << c.Name; }

const MarkCase MarkCases[] = {
    {"a mark before a token", "\xEF\xBB\xBF" "ab", "[ab]"},
    {"a mark alone", "\xEF\xBB\xBF", "[]"},
    {"two marks, the second a token", "\xEF\xBB\xBF\xEF\xBB\xBF" "ab", "[\\xEF\\xBB\\xBFab]"},
    {"two bytes of a mark", "\xEF\xBB" "ab", "[\\xEF\\xBBab]"},
    {"two bytes of a mark and the end", "\xEF\xBB", "[\\xEF\\xBB]"},
    {"a mark after a blank", " \xEF\xBB\xBF", "[\\x20\\xEF\\xBB\\xBF]"},
    {"an empty file", "", "[]"},
};

class ByteOrderMarkRow : public BlockRowTest<MarkCase> {};

TEST_P(ByteOrderMarkRow, IsSkippedAtTheStartOnly) {
    TextFile &file = OpenContent(TheRow().Content);
    SkipByteOrderMark(file);
    EXPECT_EQ(RunScript(file, "L255"), TheRow().Left);
}

INSTANTIATE_FOR_ROWS_AND_BLOCKS(ByteOrderMarkRow, MarkCases);

// ---- Alike runs passed in bulk ----------------------------------------------------

// Two outputs, then where a token-by-token comparison of them first differs:
// the number of the token pair that differs (from 1), or 0 when all are
// alike and both end together.
struct AlikeRunCase {
    const char *Name;
    std::string A, B;
    int FirstDifference;
};

void PrintTo(const AlikeRunCase &c, std::ostream *os) { *os << c.Name; }

// The stock judgments' walk: each pair read and compared, with or without
// the bulk pass before it.
int FirstDifferingPair(TextFile &a, TextFile &b, bool passAlike) {
    for (int pair = 1;; ++pair) {
        if (passAlike) SkipAlikeTokens(a, b, false);
        bool aEnded = SeekTextEnd(a), bEnded = SeekTextEnd(b);
        if (aEnded && bEnded) return 0;
        TokenPair tokens;
        if (aEnded || bEnded || !ReadTokenPair(a, b, tokens, LetterCase::Exact)) return pair;
    }
}

// 40,000 tokens, 200 KiB: more than a buffer of 128 KiB.
std::string Many() {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += std::to_string(i % 1000) + (i % 9 == 0 ? "\n" : " ");
    return text;
}

const AlikeRunCase AlikeRunCases[] = {
    {"the same bytes", "ab cd ef", "ab cd ef", 0},
    {"the last byte differs", "ab cd ef", "ab cd eg", 3},
    {"a token longer in one", "ab cd ef", "ab cd efg", 3},
    {"a token more in one", "ab cd ef", "ab cd ef g", 4},
    {"other blanks", "ab cd\r\nef", "ab\tcd\nef", 0},
    {"alike up to 0x1A", "ab cd\x1A x", "ab cd\x1A y", 0},
    {"0x1A in one only", "ab cd\x1A x", "ab cd x", 3},
    {"a long token alike", TokenOf(600) + " z", TokenOf(600) + " z", 0},
    {"a long token that differs at its end", TokenOf(600) + " z", TokenOf(599) + "# z", 1},
    {"many tokens alike", Many(), Many(), 0},
    {"many tokens, the last differs", Many() + "x", Many() + "y", 40001},
    {"many tokens, then other blanks", Many() + "x", Many() + "\r\n x", 0},
};

class AlikeRunRow : public BlockRowTest<AlikeRunCase> {};

TEST_P(AlikeRunRow, FindsWhatTheTokenWalkFinds) {
    const AlikeRunCase &c = TheRow();
    TextFile &a = OpenContent(c.A);
    TextFile &b = OpenContent(c.B);
    TextFile &plainA = OpenContent(c.A);
    TextFile &plainB = OpenContent(c.B);
    int withPass = FirstDifferingPair(a, b, true);
    EXPECT_EQ(FirstDifferingPair(plainA, plainB, false), c.FirstDifference);
    // The pass skips the pairs it passes, so only alike or not can agree.
    EXPECT_EQ(withPass == 0, c.FirstDifference == 0);
    EXPECT_EQ(TakeIoError(), 0);
}

INSTANTIATE_FOR_ROWS_AND_BLOCKS(AlikeRunRow, AlikeRunCases);

// The pass stops right after the last blank of the alike bytes, the same in
// both files, and before a line end when asked to stay within the line.
struct PassCase {
    const char *Name;
    std::string A, B;
    bool WithinLine;
    std::string ALeft, BLeft;  // as ReadLine gives them afterwards (no CR in the rows)
};

void PrintTo(const PassCase &c, std::ostream *os) { *os << c.Name; }

// 23 alike bytes: a run long enough to be passed.
const std::string Alike = "alpha beta gamma delta ";

const PassCase PassCases[] = {
    {"up to the token that differs", Alike + "ef", Alike + "eg", false, "[ef]", "[eg]"},
    {"not into a token that goes on", Alike + "cd", Alike + "cde", false, "[cd]", "[cde]"},
    {"nothing before the first blank", "abc", "abd", false, "[abc]", "[abd]"},
    {"nothing of a run that ends within 16 bytes", "ab cd ef", "ab cd eg", false, "[ab\\x20cd\\x20ef]",
     "[ab\\x20cd\\x20eg]"},
    {"over line ends", "alpha\nbeta gamma delta ef", "alpha\nbeta gamma delta eg", false, "[ef]", "[eg]"},
    {"not over an LF within a line", "ab cd\nef", "ab cd\nef", true, "[cd\\x0Aef]", "[cd\\x0Aef]"},
    {"not over 0x1A", "ab \x1A", "ab \x1A", false, "[]", "[]"},
};

class AlikePassRow : public ::testing::TestWithParam<PassCase> {
protected:
    TempDir dir_;
    std::vector<std::unique_ptr<TextFile>> files_;

    TextFile &Open(const std::string &content) {
        std::string path = dir_.File("pass" + std::to_string(files_.size()) + ".txt");
        WriteBytes(path, content);
        files_.push_back(NewTextFile());
        MustOpenRead(*files_.back(), path);
        return *files_.back();
    }
    void TearDown() override {
        for (auto &file : files_) CloseFile(*file);
        TakeIoError();
    }
};

TEST_P(AlikePassRow, StopsAfterTheLastAlikeBlank) {
    const PassCase &c = GetParam();
    TextFile &a = Open(c.A);
    TextFile &b = Open(c.B);
    SkipAlikeTokens(a, b, c.WithinLine);
    EXPECT_EQ(RunScript(a, "L255"), c.ALeft);
    EXPECT_EQ(RunScript(b, "L255"), c.BLeft);
}

INSTANTIATE_TEST_SUITE_P(Rows, AlikePassRow, ::testing::ValuesIn(PassCases),
                         [](const auto &info) { return BlockRowName(info.param.Name, TextBufferSize); });

}  // namespace
}  // namespace textfiles_test
