// Byte-level reading shared by the text read operations. Internal to the
// text layer.
#pragma once

#include "platform/ByteScan.h"
#include "textfiles/TextFiles.h"
#include "textfiles/TextInternal.h"

constexpr int EndOfText = -1;
constexpr unsigned char CarriageReturn = 0x0D;
constexpr unsigned char LineFeed = 0x0A;
constexpr unsigned char TextEndByte = 0x1A;

// Refills an exhausted buffer from the host and returns the next byte, or
// EndOfText. A failed read sets IoError and also yields EndOfText.
int RefillAndPeek(TextFile &file);

// The next byte without consuming it: 0..255, or EndOfText at 0x1A, at the
// end of the file, or after a failed read.
inline int PeekByte(TextFile &file) {
    if (file.Next == file.Filled) return RefillAndPeek(file);
    unsigned char byte = file.Buffer[file.Next];
    return byte == TextEndByte ? EndOfText : byte;
}

// Consumes the byte that PeekByte has just returned.
inline void ConsumeByte(TextFile &file) { ++file.Next; }

// The scans work on the unread bytes in the buffer, [UnreadStart, UnreadEnd),
// and consume up to where they stopped; at the end of the buffer they refill
// it and go on. A refill brings the next bytes whatever the block size, so
// where a block ended never shows in a result.

// True when unread bytes are in the buffer, refilling an exhausted one first;
// false at the end of the file and after a failed read (then pending).
inline bool BufferHasUnread(TextFile &file) {
    if (file.Next == file.Filled) RefillAndPeek(file);
    return file.Next < file.Filled;
}

inline const unsigned char *UnreadStart(const TextFile &file) { return file.Buffer + file.Next; }
inline const unsigned char *UnreadEnd(const TextFile &file) { return file.Buffer + file.Filled; }

// Consumes the unread bytes before at (a place in [UnreadStart, UnreadEnd]).
inline void ConsumeTo(TextFile &file, const unsigned char *at) { file.Next = static_cast<int>(at - file.Buffer); }

// Consumes blanks, and stops at a token byte, at 0x1A, at the byte kept (CR
// for SeekLineEnd; TextEndByte keeps no other) or where the text ends.
// Returns the byte it stopped at, unread, as PeekByte gives it.
int SkipBlanks(TextFile &file, unsigned char kept);

// The common start of every read: false, with 104 set for a file that is
// not open for reading, when the read must yield its empty value.
bool ReadyForReading(TextFile &file);

// A number token: token bytes after skipped blanks, at most 64 (a real
// token's limit, the longer of the two).
struct Token {
    int Length;
    unsigned char Bytes[64];
};

// Skips blanks and gathers up to limit token bytes; the byte that ends the
// token stays unread. When the text ends or a read fails while blanks are
// skipped, the token is empty and nothing more is read.
void GatherToken(TextFile &file, Token &token, int limit);

// Gathers the token bytes right at the read position into destination, up
// to limit of them, and returns how many; stops at a byte of 0x20 or below
// (0x1A among them), which stays unread, and where the text ends.
int GatherTokenBytes(TextFile &file, unsigned char *destination, int limit);

// True when the next byte is a token byte (0x21..0xFF); consumes nothing.
bool AtTokenByte(TextFile &file);

// A real token taken apart by SplitReal: its digits (before and after the
// point, as one integer, DigitCount of them), how many of them followed the
// point, the exponent and the sign.
struct RealParts {
    char Digits[ShortTextLimit];
    int DigitCount;
    int FractionDigits;
    int32_t Exponent;
    bool Negative;
};

// Real syntax: [sign] digits [. digits] [E exponent], where a digit or the
// point must come before the exponent, the whole text (at most 255 bytes),
// and an exponent of at most 4998 in magnitude. False for anything else.
bool SplitReal(const unsigned char *bytes, int length, RealParts &parts);

// Integer syntax: optional sign, then decimal digits or $ and hexadecimal
// digits, the whole text. False for anything else, and for a value that
// does not fit (decimal: 32-bit signed; hexadecimal: 32 bits).
bool ParseInteger(const unsigned char *bytes, int length, int32_t *value);

// The longest integer token: ReadInt refuses a longer one, ParseInt too.
constexpr int IntegerTokenLimit = 32;

// Stores failure into IoError, replacing what is pending.
void SetIoError(int failure);
