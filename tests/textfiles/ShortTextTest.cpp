// Bounded texts: a store keeps the first bytes that fit (255 for a text, 80
// for a message), a join keeps the first 255 bytes of the joined text, and
// equality is the same length and the same bytes.
#include "TextTestSupport.h"

#include <string>

namespace textfiles_test {
namespace {

// Bytes that show where a cut fell: "0123456789" over and over.
std::string Counting(size_t count) {
    // The digit at index i is i % 10, so a wrong cut shows in the last byte: the right cut of 300
    // bytes to 255 ends at index 254, which is '4'.
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes += static_cast<char>('0' + i % 10);
    return bytes;
}

std::string MessageBytes(const MessageText &message) {
    // Built from the length, not up to a NUL, so a wrong Length shows as missing or extra bytes.
    return std::string(reinterpret_cast<const char *>(message.Bytes), message.Length);
}

// 255 bytes is the longest literal that passes whole; of 300 the last 45 are dropped without an
// error value to check.
TEST(ShortText, ALiteralIsCutTo255Bytes) {
    EXPECT_EQ(Bytes(TextOf("")), "");
    EXPECT_EQ(Bytes(TextOf("HELYES")), "HELYES");
    EXPECT_EQ(Bytes(TextOf(Counting(255).c_str())), Counting(255));
    EXPECT_EQ(Bytes(TextOf(Counting(300).c_str())), Counting(255));
}

struct JoinCase {
    const char *Name;
    std::string Head, Tail, Joined;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in place of its
// raw bytes.
void PrintTo(const JoinCase &c, std::ostream *os) { *os << c.Name; }

class ShortTextJoin : public ::testing::TestWithParam<JoinCase> {};

// AppendText changes its first argument, so each overload, text tail and literal tail, starts from
// a fresh copy of the head. The literal overload gets c_str(), which ends at the first NUL, so a
// row's tail must hold no NUL; AJoinKeepsNulBytes covers those.
TEST_P(ShortTextJoin, KeepsTheFirst255Bytes) {
    const JoinCase &c = GetParam();
    ShortText byText = Text(c.Head);
    AppendText(byText, Text(c.Tail));
    EXPECT_EQ(Bytes(byText), c.Joined);
    ShortText byLiteral = Text(c.Head);
    AppendText(byLiteral, c.Tail.c_str());
    EXPECT_EQ(Bytes(byLiteral), c.Joined);
}

// Head and tail share 255 bytes: with a head of 200, a tail of 55 just fits, and of a tail of 100
// the first 55 bytes stay. A full head takes nothing more and stays as it was.
const JoinCase JoinCases[] = {
    {"BothFit", "tests/", "ABC.be1", "tests/ABC.be1"},
    {"EmptyTail", "ABC", "", "ABC"},
    {"EmptyHead", "", "ABC", "ABC"},
    {"Exactly255", Counting(200), std::string(55, 'x'), Counting(200) + std::string(55, 'x')},
    {"TailCut", Counting(200), std::string(100, 'x'), Counting(200) + std::string(55, 'x')},
    {"HeadAlreadyFull", Counting(255), "x", Counting(255)},
};

// The names go to GoogleTest unchanged, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ShortTextJoin, ::testing::ValuesIn(JoinCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(ShortText, AJoinKeepsNulBytes) {
    // The explicit counts 3 and 2 matter: a std::string made from the bare literal would stop at
    // the NUL. The join has 3 + 2 = 5 bytes.
    ShortText text = Text(std::string("a\0b", 3));
    AppendText(text, Text(std::string("\0c", 2)));
    EXPECT_EQ(Bytes(text), std::string("a\0b\0c", 5));
}

struct MessageCase {
    const char *Name;
    std::string Text, Stored;
};

void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.Name; }

class ShortTextMessage : public ::testing::TestWithParam<MessageCase> {};

// Both overloads of StoreMessage must cut alike. As in the join test, the literal one needs rows
// without NUL bytes.
TEST_P(ShortTextMessage, KeepsTheFirst80Bytes) {
    const MessageCase &c = GetParam();
    MessageText fromText{};
    StoreMessage(fromText, Text(c.Text));
    EXPECT_EQ(MessageBytes(fromText), c.Stored);
    MessageText fromLiteral{};
    StoreMessage(fromLiteral, c.Text.c_str());
    EXPECT_EQ(MessageBytes(fromLiteral), c.Stored);
}

// Rows sit on both sides of the limit, 80 and 81. 255 is the longest source that Text passes on
// without a cut of its own.
const MessageCase MessageCases[] = {
    {"Short", "HELYES", "HELYES"},
    {"Empty", "", ""},
    {"Exactly80", Counting(80), Counting(80)},
    {"Of81Bytes", Counting(81), Counting(80)},
    {"Of255Bytes", Counting(255), Counting(80)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShortTextMessage, ::testing::ValuesIn(MessageCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The second store must also bring the length down from 80 to 4, or the digits of the first
// message would show after "HIBA".
TEST(ShortText, AStoredMessageReplacesTheOldOne) {
    MessageText message{};
    StoreMessage(message, Counting(80).c_str());
    StoreMessage(message, "HIBA");
    EXPECT_EQ(MessageBytes(message), "HIBA");
}

struct EqualityCase {
    const char *Name;
    std::string A, B;
    bool Equal;
};

void PrintTo(const EqualityCase &c, std::ostream *os) { *os << c.Name; }

class ShortTextEquality : public ::testing::TestWithParam<EqualityCase> {};

// Compared in both orders, so that a prefix is told from the longer text whichever side it is on.
TEST_P(ShortTextEquality, IsTheSameLengthAndTheSameBytes) {
    const EqualityCase &c = GetParam();
    EXPECT_EQ(TextsEqual(Text(c.A), Text(c.B)), c.Equal);
    EXPECT_EQ(TextsEqual(Text(c.B), Text(c.A)), c.Equal);
}

// The full-length rows differ only at index 254, '4' against 'x', so the comparison must reach the
// last byte. The NUL rows differ, if at all, only after the NUL, where a C string comparison would
// already have stopped.
const EqualityCase EqualityCases[] = {
    {"Same", "ABC", "ABC", true},
    {"BothEmpty", "", "", true},
    {"LetterCaseDiffers", "ABC", "AbC", false},
    {"OneIsAPrefix", "ABC", "ABCD", false},
    {"EmptyAndNot", "", "A", false},
    {"LastByteDiffers", Counting(255), Counting(254) + "x", false},
    {"Same255Bytes", Counting(255), Counting(255), true},
    {"BytesAfterANulCount", std::string("A\0B", 3), std::string("A\0C", 3), false},
    {"SameWithANul", std::string("A\0B", 3), std::string("A\0B", 3), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShortTextEquality, ::testing::ValuesIn(EqualityCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Bytes beyond the length are not part of the text.
TEST(ShortText, BytesBeyondTheLengthDoNotCount) {
    ShortText a = Text("ABC"), b = Text("ABD");
    // The third bytes, 'C' and 'D', stay in the arrays but fall outside the length, which leaves
    // "AB" on both sides.
    a.Length = b.Length = 2;
    EXPECT_TRUE(TextsEqual(a, b));
}

}  // namespace
}  // namespace textfiles_test
