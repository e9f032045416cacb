// The text and record file layer. It owns every file access of the checker:
// opening and closing text files and record files, reading numbers, tokens,
// lines and line ends, writing right-aligned fields, the one pending I/O
// error code (IoError) that all of them share, the checked step, and the two
// ways a run ends (EndRun, RunError). It knows nothing of tasks, tests or
// grades.
//
// Bytes in text: CR (0x0D) ends a line, an LF right after a CR belongs to that
// line end; 0x1A, like the physical end, ends the readable text and is never
// consumed; a blank is any byte 0x00..0x20 except 0x1A; 0x21..0xFF are token
// bytes.
#pragma once

#include <cfloat>
#include <cstdint>

#include "platform/Platform.h"
#include "textfiles/TextTypes.h"

static_assert(LDBL_MANT_DIG == 64,
              "the checker needs long double to be the 80-bit extended format (64-bit significand)");

// ---- Texts -------------------------------------------------------------
// CodePlace, ShortText and MessageText: textfiles/TextTypes.h.

ShortText TextOf(const char *literal);
void AppendText(ShortText &text, const ShortText &tail);
void AppendText(ShortText &text, const char *literal);
bool TextsEqual(const ShortText &a, const ShortText &b);
// Stores the first 80 bytes of text.
void StoreMessage(MessageText &message, const ShortText &text);
void StoreMessage(MessageText &message, const char *literal);

// ---- The pending error code ---------------------------------------------

// 0, or the number of the last failure since it was last taken. While it is
// nonzero every text read and write does nothing, on every file.
extern uint16_t IoError;

// Returns IoError and sets it back to 0.
uint16_t TakeIoError();

// Ends a checked step: stops the run with RunError(IoError) when an error is
// pending. The location reported is the caller's.
void CheckIo(CodePlace at = CodePlace::Here());

// ---- Files ---------------------------------------------------------------

// Bytes one text file holds for reading ahead or for collecting output.
// 128 KiB: a long file costs a quarter of the reads that 32 KiB would, and
// only the part of a buffer that a file has used is ever resident.
constexpr int TextBufferSize = 131072;

enum TextFileMode : uint8_t { TextClosed, TextReading, TextWriting };

// A text file with its buffer. A zeroed record is a closed file.
// Input: Buffer[Next..Filled) is read but not consumed; HostEnded is set once
// the host has reported the end. Output: Buffer[0..Next) is collected and not
// yet handed to the host. Standard output (Console) is handed over at every
// line end, so that each console line reaches the host in one write: lines
// of checkers that share one output never interleave, and the user's
// interrupt, which never splits a write, delivers whole lines only.
// FailedHandOver is 0, or the number of the first hand-over of this file that
// failed: a written file that has one is dropped at CloseFile, whatever
// IoError holds by then.
struct TextFile {
    TextFileMode Mode;
    bool HostEnded;
    bool Console;
    uint16_t FailedHandOver;
    PlatformHandle Handle;
    int Next;
    int Filled;
    unsigned char Buffer[TextBufferSize];
};

// A file read as records of RecordSize bytes. A zeroed record is closed.
struct RecordFile {
    bool Open;
    uint16_t RecordSize;
    PlatformHandle Handle;
};

// The process's standard output, open for writing for the whole run.
extern TextFile StdOut;

// Names: at most the first 79 bytes are used, and a NUL ends a name earlier.
// Opening does not look at IoError: success leaves it as it was, failure
// replaces it with 2, 3, 4 or 5 and leaves the file closed. With RefuseLinks
// a name that is a symbolic link (Windows: a reparse point) fails with 2, as
// a missing file does; the written file never goes through a link.
void OpenRead(TextFile &file, const ShortText &name, PlatformLinkRule links = FollowLinks);
void OpenWrite(TextFile &file, const ShortText &name);
// Asks for read and write access, so a read-only file fails with 5.
void OpenRecords(RecordFile &file, const ShortText &name, uint16_t recordSize, PlatformLinkRule links = FollowLinks);

// Which file an open file is, whatever name reached it. Known is false for
// a file that is not open and where the host could not tell; a failure
// sets no error.
struct FileIdentity {
    bool Known;
    PlatformFileIdentity Host;
};
FileIdentity IdentityOf(const TextFile &file);
// False only when both are known and are different files.
bool MayBeSameFile(const FileIdentity &a, const FileIdentity &b);

// Closing does not look at IoError. Output still collected is handed over
// first. A file that is not open sets 103.
void CloseFile(TextFile &file);
void CloseFile(RecordFile &file);

// ---- Reading text ----------------------------------------------------------
// With an error pending these consume nothing and yield 0, 0.0, the empty
// text or true; on a file not open for reading they set 104 likewise.

// The next integer token: up to 32 token bytes after blanks and line ends.
// An invalid token sets 106 and yields 0; no token yields 0 and no error.
int32_t ReadInt(TextFile &file);
// The next real token (up to 64 bytes), with a 64-bit significand.
long double ReadReal(TextFile &file);
// The bytes up to the next CR or the end of text, at most maxLength (1..255).
ShortText ReadLine(TextFile &file, int maxLength);
// Consumes up to and including the next line end.
void SkipLine(TextFile &file);
// True when the next byte is CR or the text has ended; consumes nothing.
bool AtLineEnd(TextFile &file);
// Consumes blanks other than CR, then tests as AtLineEnd does.
bool SeekLineEnd(TextFile &file);
// Consumes blanks and line ends; true when the text has ended.
bool SeekTextEnd(TextFile &file);
// Consumes blanks and line ends, then reads the token there into token: all
// of it, or its first 255 bytes when it is longer, and true then when more
// of it follows. At the end of the text the token is empty.
bool ReadToken(TextFile &file, ShortText &token);
// Reads on in the token that the last read stopped in: its next bytes, at
// most 255, and true when more follow. Empty where the token has ended.
bool ReadTokenRest(TextFile &file, ShortText &part);
// Reads the next token of a and of b (as ReadToken, then ReadTokenRest),
// part by part for as long as the parts are alike: true when the two are the
// same bytes, whatever their length; two ended texts are alike. At the first
// parts that differ it stops, the rest of both tokens unread. aFirst and
// bFirst get the tokens' first parts, as ReadToken gives them. With an
// error pending, or one set on the way, the result is false.
bool ReadTokensAlike(TextFile &a, TextFile &b, ShortText &aFirst, ShortText &bFirst);
bool ReadTokensAlike(TextFile &a, TextFile &b);

// Not one of the reads above, and not bound by their rule: it does not look
// at IoError and sets no 104. True when the file is not open for reading or
// nothing is left to read in it (the next byte is 0x1A, or the file has
// ended); consumes nothing. It may refill the buffer, and a failed read
// there sets its number and counts as ended. The judgment uses it to stop
// reading an expected output that holds fewer numbers than it should.
bool TextEnded(TextFile &file);

// Real syntax, as ReadReal reads it, in a text of at most 64 bytes: true
// and the value when the whole text is one real; false, and value left as
// it was, for any other text and for a magnitude too large.
bool ParseReal(const ShortText &text, long double *value);
// Integer syntax, as ReadInt reads it, in a text of at most 32 bytes: true
// and the value when the whole text is one integer; false, and value left
// as it was, for any other text.
bool ParseInt(const ShortText &text, int32_t *value);

// Reads the next record into destination (RecordSize bytes). Does not look
// at IoError: 103 for a closed file, 100 when less than a record is left.
void ReadRecord(RecordFile &file, unsigned char *destination);

// ---- Writing text ------------------------------------------------------------
// With an error pending these write nothing; on a file not open for writing
// they set 105. A failure of the host shows at the hand-over: at a later
// write, at a line end of standard output, or at CloseFile.

// v in decimal, right-aligned in width bytes, never cut.
void WriteInt(TextFile &file, int32_t v, int16_t width = 0);
void WriteChar(TextFile &file, unsigned char c, int16_t width = 0);
void WriteText(TextFile &file, const ShortText &text, int16_t width = 0);
void WriteText(TextFile &file, const MessageText &text, int16_t width = 0);
void WriteText(TextFile &file, const char *literal, int16_t width = 0);
// CR LF.
void WriteLineEnd(TextFile &file);

// ---- The 48-bit real ---------------------------------------------------------

// Sign, exponent and a 40-bit significand (a leading 1 and 39 stored bits).
// Bytes[0] is the exponent biased by 129 (0 for zero); Bytes[1..5] hold the
// 39 fraction bits, lowest first, and the sign in the top bit of Bytes[5].
struct Float48 {
    uint8_t Bytes[6];
};

// Rounds x to 40 significant bits (a first dropped bit of 1 rounds the
// magnitude up); below 2^-128 gives 0, 2^127 or more stops the run with 205.
Float48 StoreFloat48(long double x, CodePlace at = CodePlace::Here());
// Exact.
long double LoadFloat48(const Float48 &value);

// ---- Ending the run ------------------------------------------------------------

// Once, first: binds standard output and routes the user's interrupt to
// ending the run with status 255.
void StartRun();

// Hands over standard output and ends the process with the exit status.
[[noreturn]] void EndRun(int status);

// Hands over standard output, prints "Runtime error NNN at SSSS:OOOO." and a
// line end, and ends the process with status code. SSSS numbers the source
// file of the location and OOOO is its line (see the README).
[[noreturn]] void RunError(int code, CodePlace at = CodePlace::Here());
