// ReadLine, SkipLine, AtLineEnd, SeekLineEnd and TextEnded: what ends a
// line and what ends the text, each case under every read block size.
#include "TextTestSupport.h"

namespace textfiles_test {
namespace {

// 300 bytes that differ along the line, so a wrong cut shows.
std::string Line300() {
    // Byte 255 is 'a' + 255 % 26, which is 'v', so the unread rest of 45 bytes starts with v,
    // while a cut one byte off would start with u or w.
    std::string line;
    for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
    return line;
}

// Expected results show strings in brackets, with blanks and control bytes as \xHH. Literals such
// as "\x1A" "cd" are split because a hex escape would also swallow the c and d. With
// TextBufferSize - 1 blanks the CR is the last byte of a block and its LF the first of the next,
// so SkipLine has to look past the block end. With TextBufferSize - 2 LFs the line abcd is cut
// after ab.
const ScriptCase LineCases[] = {
    {"CR LF lines", "abc\r\ndef\r\n", "L255 S L255 S L255 A E T", "[abc] S [def] S [] 1 1 1"},
    {"CR without LF ends a line", "ab\rcd\r\r\nx", "L255 S L255 S L255 S L255", "[ab] S [cd] S [] S [x]"},
    {"SkipLine leaves the byte after a lone CR", "1\r2\r\n", "S I", "S 2"},
    {"LF alone is no line end", "a\nb\nc", "A L255 T", "0 [a\\x0Ab\\x0Ac] 1"},
    {"SkipLine runs over LFs to the end", "a\nb\nc", "S T L255", "S 1 []"},
    {"ReadInt and SeekLineEnd skip LFs", "\n\n5\n \n6", "A E I E I", "0 0 5 0 6"},
    {"LF CR is a blank then a line end", "x\n\r\ny", "S L255", "S [y]"},
    {"maximum length", "abcdefg\r\n", "L3 L3 L3 L3 S T", "[abc] [def] [g] [] S 1"},
    {"300-byte line", Line300() + "\r\nnext\r\n", "L255 S L255",
     "[" + Line300().substr(0, 255) + "] S [next]"},
    {"the rest of a long line stays unread", Line300() + "\r\n", "L255 L255",
     "[" + Line300().substr(0, 255) + "] [" + Line300().substr(255) + "]"},
    {"control bytes are gathered", std::string("a\0\t\x01" "b\r", 6), "L255", "[a\\x00\\x09\\x01b]"},
    {"spaces before the line end", "5  \r\n6", "I A E A S I", "5 0 1 1 S 6"},
    {"SeekLineEnd consumes blanks other than CR", " \t\n\x01 x\r\n", "E L255", "0 [x]"},
    {"SeekLineEnd does not consume the CR", "  \r\n  z", "E L255 S E L255", "1 [] S 0 [z]"},
    {"AtLineEnd consumes nothing", " x", "A A L255", "0 0 [\\x20x]"},
    {"0x1A ends the text", "ab\x1A" "cd\r\nef", "L255 A E S L255 T I R", "[ab] 1 1 S [] 1 0 0"},
    {"SkipLine does not pass 0x1A", "ab\x1A\r\nx", "S S L255 T", "S S [] 1"},
    {"0x1A as the first byte", "\x1A" "abc", "A E L255 S T", "1 1 [] S 1"},
    {"empty file", "", "A E L255 S I R T", "1 1 [] S 0 0 1"},
    {"blanks only", " \t\r\n \n  ", "I R L255 A E T", "0 0 [] 1 1 1"},
    {"TextEnded before blanks", "7  ", "T I T", "0 7 0"},
    {"CR LF across the real block end", std::string(TextBufferSize - 1, ' ') + "\r\nxy", "E S L255",
     "1 S [xy]"},
    {"ReadLine across the real block end", std::string(TextBufferSize - 2, '\n') + "abcd\r\n",
     "E L255", "0 [abcd]"},
    {"0x1A behind the real block end", std::string(TextBufferSize + 5, ' ') + "\x1A" "9", "I S T", "0 S 1"},
};

class LineRow : public ScriptRowTest {};

// In the row "maximum length", L3 takes abc, def and g and then stops at the CR, so a fourth L3
// gives an empty string until S moves on.
TEST_P(LineRow, ReadsTheLinesOfTheTable) { ExpectRow(); }

INSTANTIATE_FOR_ROWS_AND_BLOCKS(LineRow, LineCases);

}  // namespace
}  // namespace textfiles_test
