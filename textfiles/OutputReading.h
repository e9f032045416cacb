// Reading an output as the stock judgments read it: beside the text rules of
// TextFiles.h (which stay: 0x1A ends the text, every byte 0x00..0x20 but
// 0x1A is a blank), an LF alone ends a line as CR LF does, a UTF-8
// byte-order mark at the start of a file is no token, tokens may compare
// without regard to the case of a..z, and a real of up to 255 bytes is read
// exactly, in decimal. And the bytes that two outputs hold alike are passed
// in bulk, so that comparing two long outputs costs little more than
// reading them.
#pragma once

#include <cstdint>

#include "textfiles/TextTypes.h"

// Only handed on: its layout is the text layer's (textfiles/TextFiles.h).
struct TextFile;

// ---- Line ends of either kind ---------------------------------------------
// A line ends at CR LF, at a CR or at an LF alone. With an error pending
// these consume nothing and yield true; on a file not open for reading they
// set 104 likewise.

// Consumes blanks other than CR and LF; true when the next byte is CR or LF
// or the text has ended (nothing consumed there): the line has no further
// token.
bool SeekAnyLineEnd(TextFile &file);
// Consumes up to and including the next line end of either kind.
void SkipAnyLine(TextFile &file);

// ---- The start of a file ----------------------------------------------------

// Consumes the UTF-8 byte-order mark EF BB BF when the file begins with
// those three; anything else is left as it is. Call it only while the file
// is at its first byte, as CheckTest receives the outputs: a file with
// bytes consumed from its buffer is left as it is. Follows the rule of the
// reads.
void SkipByteOrderMark(TextFile &file);

// ---- Token pairs ------------------------------------------------------------

// The current token of two files: the first part of each, its first 255
// bytes at most, and whether more of that token followed its first part.
struct TokenPair {
    ShortText A, B;
    bool ALonger, BLonger;
};

// Whether letters compare with their case: Exact, or a..z alike A..Z (bytes
// above 0x7F always compare as bytes).
enum class LetterCase : uint8_t { Exact, Ignored };

// Reads the token at the read position of a and of b (each file's blanks
// before it already skipped, by SeekTextEnd or SeekAnyLineEnd; where a file
// is at a blank or has ended its token is empty) and compares them as
// ReadTokensAlike does, part by part while the parts are alike: true when
// the two tokens are alike, of any length; at the first parts that differ
// it stops, the rest of both unread. pair gets the first parts, whatever
// the result.
bool ReadTokenPair(TextFile &a, TextFile &b, TokenPair &pair, LetterCase letters);

// Consumes what a and b hold alike from where they are: the longest run of
// byte pairs that are equal, up to and including the last blank in it, so
// that both files stop right after the same blank, and the tokens passed
// are the same tokens. Stops before 0x1A, and with withinLine before a CR
// or LF too. Both files must be at the same place of the same comparison:
// at their starts, or right after a token pair that was alike. It may pass
// less than it could, never more: nothing where the run holds no blank or
// ends within its first 16 bytes, and it refills a buffer only when the run
// has taken all of it, so a token that straddles a buffer's end is left to
// the token reads. Follows the rule of the reads.
void SkipAlikeTokens(TextFile &a, TextFile &b, bool withinLine);

// ---- Reals in decimal -----------------------------------------------------

// A real as its decimal digits: the value is 0.Digits x 10^Exponent, with
// its sign. Digits holds DigitCount digit values (0..9), the first and the
// last of them not 0; zero has no digits and is never negative.
struct DecimalReal {
    bool Negative;
    uint8_t DigitCount;
    int32_t Exponent;
    unsigned char Digits[ShortTextLimit];
};

// The real syntax of ReadReal ([sign] digits [. digits] [E exponent], a
// digit or the point before the exponent) in a whole text of up to 255
// bytes: true, and its exact value, when the text is one real whose
// magnitude a long double can hold (as ParseReal refuses one it cannot);
// false, value unspecified, for anything else.
bool ParseDecimal(const ShortText &text, DecimalReal &value);
