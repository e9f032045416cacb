// ReadTokensAlike: the next token of two files compared part by part, under
// every read block size: the result, the first parts it gives, and where it
// leaves each file (it stops at the first parts that differ).
#include "TextTestSupport.h"

namespace textfiles_test {
namespace {

// token with its byte at changes to '#'.
std::string Changed(std::string token, size_t at) {
    token[at] = '#';
    return token;
}

std::string Bracketed(const std::string &bytes) { return "[" + Shown(bytes) + "]"; }

const std::string Long = TokenOf(600);

// Two files' contents, then what the comparison gives: alike or not, each
// file's first part, and each file's unread bytes up to its line end
// afterwards (as ReadLine shows them; the contents hold no CR).
struct AlikeCase {
    const char *Name;
    std::string A, B;
    bool Alike;
    std::string AFirst, BFirst;
    std::string ALeft, BLeft;
};

void PrintTo(const AlikeCase &c, std::ostream *os) { *os << c.Name; }

const AlikeCase AlikeCases[] = {
    {"same short tokens after different blanks", "ab cd", "\n\t ab\tx", true, "ab", "ab", " cd", "\tx"},
    {"short tokens that differ", "ab z", "ac z", false, "ab", "ac", " z", " z"},
    {"a token and a longer one it begins", "ab", "abc", false, "ab", "abc", "", ""},
    {"both texts ended", " \n ", "", true, "", "", "", ""},
    {"one text ended", "  ", "x y", false, "", "x", "", " y"},
    {"0x1A ends a token as a blank does", "ab\x1A" "cd", "ab ", true, "ab", "ab", "", " "},
    {"tokens of 255 bytes read whole", TokenOf(255) + " q", TokenOf(255), true, TokenOf(255), TokenOf(255), " q", ""},
    {"255 bytes and 256", TokenOf(255), TokenOf(256) + " q", false, TokenOf(255), TokenOf(255), "",
     TokenOf(256).substr(255) + " q"},
    {"long tokens alike", Long + " z", Long + "\nz", true, Long.substr(0, 255), Long.substr(0, 255), " z", "\nz"},
    {"long tokens that differ in the first part, the rest unread", TokenOf(400), Changed(TokenOf(400), 3), false,
     TokenOf(255), Changed(TokenOf(255), 3), TokenOf(400).substr(255), TokenOf(400).substr(255)},
    {"long tokens that differ in the second part, the third unread", Long, Changed(Long, 300), false,
     Long.substr(0, 255), Long.substr(0, 255), Long.substr(510), Long.substr(510)},
    {"long tokens that differ in the last byte", Long + " z", Changed(Long, 599) + " z", false, Long.substr(0, 255),
     Long.substr(0, 255), " z", " z"},
    {"a long token and a longer one it begins", Long, Long + "xyz", false, Long.substr(0, 255), Long.substr(0, 255),
     "", ""},
    {"three whole parts and a fourth", TokenOf(765), TokenOf(766) + " q", false, TokenOf(255), TokenOf(255), "",
     TokenOf(766).substr(765) + " q"},
};

class TokensAlikeRow : public BlockRowTest<AlikeCase> {};

TEST_P(TokensAlikeRow, ComparesTheNextTokensPartByPart) {
    const AlikeCase &c = TheRow();
    TextFile &a = OpenContent(c.A);
    TextFile &b = OpenContent(c.B);
    ShortText aFirst, bFirst;
    EXPECT_EQ(ReadTokensAlike(a, b, aFirst, bFirst), c.Alike);
    EXPECT_EQ(Bytes(aFirst), c.AFirst);
    EXPECT_EQ(Bytes(bFirst), c.BFirst);
    EXPECT_EQ(RunScript(a, "L255"), Bracketed(c.ALeft));
    EXPECT_EQ(RunScript(b, "L255"), Bracketed(c.BLeft));
}

// The short form gives the same result and leaves the files where the long
// one does.
TEST_P(TokensAlikeRow, TheShortFormReadsAlike) {
    const AlikeCase &c = TheRow();
    TextFile &a = OpenContent(c.A);
    TextFile &b = OpenContent(c.B);
    EXPECT_EQ(ReadTokensAlike(a, b), c.Alike);
    EXPECT_EQ(RunScript(a, "L255"), Bracketed(c.ALeft));
    EXPECT_EQ(RunScript(b, "L255"), Bracketed(c.BLeft));
}

INSTANTIATE_FOR_ROWS_AND_BLOCKS(TokensAlikeRow, AlikeCases);

class TokensAlikeRead : public ReadBlockTest {};

// Like every read: with an error pending it consumes nothing in either file
// and yields false (two tokens not read are not alike), and the error stays
// pending.
TEST_P(TokensAlikeRead, WithAnErrorPendingConsumesNothing) {
    TextFile &a = OpenContent("ab cd");
    TextFile &b = OpenContent("xy cd");
    auto closed = NewTextFile();
    ReadInt(*closed);
    ASSERT_EQ(IoError, 104);
    ShortText aFirst = Text("old"), bFirst = Text("old");
    EXPECT_FALSE(ReadTokensAlike(a, b, aFirst, bFirst));
    EXPECT_EQ(Bytes(aFirst), "");
    EXPECT_EQ(Bytes(bFirst), "");
    EXPECT_EQ(TakeIoError(), 104);
    EXPECT_EQ(RunScript(a, "L255"), "[ab\\x20cd]");
    EXPECT_EQ(RunScript(b, "L255"), "[xy\\x20cd]");
}

// A file not open for reading sets 104, and then nothing of the other file
// is read: false, as with any error pending, though both tokens are empty.
TEST_P(TokensAlikeRead, OfAFileNotOpenForReadingSets104) {
    auto closed = NewTextFile();
    TextFile &b = OpenContent("ab cd");
    EXPECT_FALSE(ReadTokensAlike(*closed, b));
    EXPECT_EQ(TakeIoError(), 104);
    EXPECT_EQ(RunScript(b, "L255"), "[ab\\x20cd]");
}

INSTANTIATE_FOR_READ_BLOCKS(TokensAlikeRead);

}  // namespace
}  // namespace textfiles_test
