// The one header a task's judgment includes, and all its author needs to
// read: every contract of the judgment's calls is here, with its defaults.
// A judgment is one source file that includes this header and defines
// CheckTest(); add_task_checker(NAME SOURCE) (cmake/TaskChecker.cmake, or
// find_package(ContestChecker) outside this tree) makes it a checker program
// of its own. The judgment is compiled with this header's folder as its only
// include path of the kit: whatever this header does not declare (opening or
// writing files, ending the run, the run state) does not build.
//
// The shared entry does the rest of the run, the same for every task: it
// finds the task's section of the contest file, probes the contestant's
// program file, and for each test reads the time file, applies the time
// limit and opens the three files below; a test whose time is over or whose
// files are missing gets its message there and is not judged. At the end it
// writes the grade file. Test n's files: the test input TASK.be<n> and the
// expected output TASK.ki<n> in the test directory, the contestant's output
// TASK.ki<n> in the contestant's directory (n is 1..9, then a..k).
//
// Bytes in text: a blank is any byte 0x00..0x20 except 0x1A; CR (0x0D) ends
// a line, and an LF right after it belongs to that line end (an LF alone is
// a blank); 0x1A, like the physical end, ends the text; 0x21..0xFF are token
// bytes. The contestant's output is written by someone who wants a better
// score: it may hold any bytes at all, of any length.
//
// A judgment must never:
// - open, close or write a file, or write on standard output: the three
//   files are the entry's, and every byte the program prints is fixed;
// - end the run itself (no exit, abort): it returns from CheckTest, or stops
//   the run on faulty test material with the checked reads, Require or
//   CheckIo below;
// - allocate memory, throw, or keep anything from one test to the next:
//   everything it needs fits on the stack or in fixed tables, and a table
//   outside CheckTest's call is cleared by CheckTest before it is used.
//
// The standard library: a judgment may use the parts that neither allocate
// nor do I/O: <algorithm> (std::sort, std::lower_bound, std::min, ...; but
// not std::stable_sort, std::stable_partition or std::inplace_merge, which
// may allocate), <array>, <bitset>, <climits>, <cmath>, <cstdint>,
// <cstring> (memset, memcmp), <limits>, <numeric>, <utility>. Not: any
// container that allocates (vector, string, map, ...), iostreams, <cstdio>,
// new or malloc, exceptions, threads.
//
// Stopping the run: the calls below that take a CodePlace (`at`) stop the
// run at the caller's file and line when they fail: "Runtime error NNN at
// SSSS:OOOO." on the console, that exit status, and no grade file, so that
// the organiser mends the test material or the judgment. Leave `at` out: its
// default, CodePlace::Here(), is the place of the call.
#pragma once

#include <cstdint>

#include "checker/Messages.h"
#include "textfiles/TextTypes.h"

// ---- What the judgment defines -------------------------------------------

// Judges the current test. Called once for each test that the entry has
// not already given a verdict (its time file read, within the time limit,
// its three files there), in test order, with InpFile, ExpFile and OutFile
// open for reading at their first byte and no error pending. Every row's
// score starts at 0 and its message empty; what the judgment records there
// is the test's result. Whatever it leaves unread is dropped, and so is an
// error left pending, when the entry closes the files: take or check an
// error before recording a verdict that rests on what was read (Record does).
void CheckTest();

// ---- The current test and the task ---------------------------------------

// The current test's number, 1..20.
int16_t TestNumber();

// The task's score rows, as the contest file gives them: 1..5, or 0 for a
// section that gives none. Rows above RowCount() may be recorded but are
// not written to the grade file.
int16_t RowCount();

// The maximum score of row (1..RowCount()) for the current test, as the
// contest file gives it (any 16-bit number). A row outside 1..5 stops the
// run with 201.
int16_t MaxScore(int16_t row, CodePlace at = CodePlace::Here());

// ---- The three files -----------------------------------------------------

// The test input, the expected output and the contestant's output: the
// entry's records, reached only through the calls below. They move forward
// only.
struct TextFile;
extern TextFile InpFile;
extern TextFile ExpFile;
extern TextFile OutFile;

// ---- Reading the test material -------------------------------------------
// Checked reads, for InpFile and ExpFile: the value, or the run stops at the
// caller's line with 100 when the text has ended (the number is missing),
// 106 when the token is not a number of that kind, 201 when it is outside
// low..high, or the number of an error already pending or of a failed read
// of the host. On OutFile they stop the run with 201 before reading: the
// contestant's output is judged, never trusted to stop the run.

int32_t ReadInt(TextFile &file, int32_t low, int32_t high, CodePlace at = CodePlace::Here());
long double ReadReal(TextFile &file, long double low, long double high, CodePlace at = CodePlace::Here());

// For material that reads fine but breaks the task (a path that is no edge,
// an answer that contradicts the input): stops the run with 201 at the
// caller's line unless condition holds.
void Require(bool condition, CodePlace at = CodePlace::Here());

// ---- Reading, unchecked ----------------------------------------------------
// The error rule: a failure of a read (of the host, or a token that is not
// the number asked for) sets IoError, the one pending error code. While an
// error is pending, every read does nothing, on every file: it consumes
// nothing and yields 0, 0.0, the empty text, false, or true for the tests
// of an end. So a judgment may read on and look at the error once, after.

// The next integer: blanks and line ends skipped, then a token of up to 32
// bytes: an optional sign, then decimal digits or $ and hexadecimal digits,
// fitting 32 bits. Any other token sets 106 and yields 0; no token (the text
// has ended) yields 0 and sets nothing.
int32_t ReadInt(TextFile &file);

// The contestant's next integer, as ReadInt reads it, for a judgment that
// gives a verdict where there is none: true and the value; false, value as
// it was, when the text has ended or the token is not an integer (its 106
// taken, so nothing of it is pending). A failed read of the host stays
// pending, for Record or CheckIo to stop the run.
bool TryReadInt(TextFile &file, int32_t *value);

// The next real: blanks and line ends skipped, then a token of up to 64
// bytes, [sign] digits [. digits] [E exponent] with a digit or the point
// before the exponent, read with a 64-bit significand. Any other token sets
// 106 and yields 0; no token yields 0 and sets nothing.
long double ReadReal(TextFile &file);

// The next token: blanks and line ends skipped, then its bytes into token,
// all of them or its first 255 (ShortTextLimit) when it is longer, and true
// then when more of it follows. At the end of the text the token is empty
// and the result false. Sets no error of its own.
bool ReadToken(TextFile &file, ShortText &token);
// The token's next bytes, right where the last read stopped, at most 255,
// and true when more follow; empty where the token has ended.
bool ReadTokenRest(TextFile &file, ShortText &part);
// The next token of two files compared, ExpFile's and OutFile's say: true
// when the two are the same bytes, of any length. It reads them part by
// part (as ReadToken, then ReadTokenRest) and stops at the first parts that
// differ, leaving the rest of both tokens unread. Where a text has ended its
// token is empty, so an ended text is alike only another ended one. With an
// error pending, or one set on the way, false. The longer form also gives
// the tokens' first parts, as ReadToken does, for a judgment that looks at
// them as well (a number, say).
bool ReadTokensAlike(TextFile &a, TextFile &b);
bool ReadTokensAlike(TextFile &a, TextFile &b, ShortText &aFirst, ShortText &bFirst);

// The bytes up to the next CR or the end of text, at most maxLength (1..255);
// the CR stays unread.
ShortText ReadLine(TextFile &file, int maxLength);
// Consumes up to and including the next line end.
void SkipLine(TextFile &file);

// True when the next byte is CR or the text has ended; consumes nothing.
bool AtLineEnd(TextFile &file);
// Consumes blanks other than CR, then tests as AtLineEnd does: true when the
// line has no further token.
bool SeekLineEnd(TextFile &file);
// Consumes blanks and line ends; true when the text has no further token.
bool SeekTextEnd(TextFile &file);
// True when nothing is left to read (the next byte is 0x1A or the file has
// ended); consumes nothing. Unlike the reads it does not look at IoError.
bool TextEnded(TextFile &file);

// ---- Texts --------------------------------------------------------------------
// ShortText (textfiles/TextTypes.h): Length, then Bytes[0..Length), at most
// 255 bytes.

// The literal's bytes up to its NUL, at most 255.
ShortText TextOf(const char *literal);
bool TextsEqual(const ShortText &a, const ShortText &b);
// The syntax of ReadInt in a whole text of at most 32 bytes (a token from
// ReadToken, say): true, and the value, when the whole text is one integer;
// false, and value as it was, for any other text. Sets no error.
bool ParseInt(const ShortText &text, int32_t *value);
// The real syntax of ReadReal in a whole text of at most 64 bytes: the same.
bool ParseReal(const ShortText &text, long double *value);

// ---- The pending error ------------------------------------------------------

// 0, or the number of the last failure since it was last taken.
extern uint16_t IoError;
// Returns IoError and sets it back to 0: for a failure that is a verdict,
// such as a contestant's token that is not a number (106).
uint16_t TakeIoError();
// For a failure that is not a verdict, such as a file the host failed to
// read: with an error pending, stops the run with that number.
void CheckIo(CodePlace at = CodePlace::Here());

// ---- Verdicts ----------------------------------------------------------------
// A judgment decides in helpers that return a RowVerdict, and any depth ends
// the test in one line: a helper returns its verdict (`return Reject(...)`),
// its caller passes a given one on (`if (RowVerdict v = Step()) return v;`),
// and CheckTest records the one that comes back (`Record(1, Judge());`).
// Nothing is thrown and nothing jumps: every verdict is a returned value.

// A row's verdict: its message (the first 80 bytes) and its score, or none
// yet (Given false: the judgment goes on). FullScore: the row's maximum.
struct RowVerdict {
    bool Given;
    bool FullScore;
    int16_t Score;
    MessageText Message;
    explicit constexpr operator bool() const { return Given; }
};
inline constexpr RowVerdict NoVerdict{};

// The formats below are printf's (%d, %s, %c, ...; %% for a percent sign),
// written into a fixed buffer and cut to the message's 80 bytes. A format
// without a % is its bytes as they are: any message above will do.

// MessageCorrect and the row's maximum score.
RowVerdict Accept();
// The message and score (Partial) or 0 (Reject).
[[gnu::format(printf, 2, 3)]] RowVerdict Partial(int16_t score, const char *format, ...);
[[gnu::format(printf, 1, 2)]] RowVerdict Reject(const char *format, ...);

// Records the verdict in row (1..5) of the current test: its score (the
// row's MaxScore for FullScore) and its message. First, as CheckIo, it stops
// the run when an error is pending: take a contestant's 106 before. NoVerdict
// records nothing. A row outside 1..5 stops the run with 201.
void Record(int16_t row, const RowVerdict &verdict, CodePlace at = CodePlace::Here());

// ---- The test's result, row by row ------------------------------------------

// Records the score of row (1..5) for the current test, replacing the one
// recorded before; a correct answer usually scores MaxScore(row).
void SetScore(int16_t row, int16_t value, CodePlace at = CodePlace::Here());

// Records the message of row (1..5) for the current test: its first 80
// bytes, replacing the one recorded before. This project's judgments write
// MessageCorrect for a correct answer and a message beginning "HIBA: " for
// every other verdict; grade-report shows the bytes \x94 \xA0 \xA1 \xE1 \xE9
// \xF5 \xFA as accented letters and any other byte outside 0x20..0x7E as
// \xHH (see the README). A row outside 1..5 stops the run with 201: at the
// caller's line for a ShortText; for a format (see Verdicts above; the
// compiler checks it against its arguments), at SetMessage's own.
void SetMessage(int16_t row, const ShortText &text, CodePlace at = CodePlace::Here());
[[gnu::format(printf, 2, 3)]] void SetMessage(int16_t row, const char *format, ...);
