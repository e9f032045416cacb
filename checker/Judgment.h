// The one header a task's judgment includes, and all its author needs to
// read. A judgment is one source file that includes this header and defines
// CheckTest(); add_task_checker(NAME SOURCE) (cmake/TaskChecker.cmake) makes
// it a checker program of its own.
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
// - end the run itself (no exit, abort, EndRun or RunError): it returns
//   from CheckTest, or stops the run on faulty test material with CheckIo;
// - allocate memory or throw: everything it needs fits on the stack or in
//   fixed tables;
// - use anything of the framework or the text layer that this header does
//   not name here: the rest is the entry's and may change.
//
// The declarations below repeat those of the layers under the judgment, so
// that this header says what a judgment may call. Some of them take a
// CodePlace: it is filled in with the caller's file and line, which a
// run-time error prints (as "SSSS:OOOO", see the README); leave it out.
#pragma once

#include "framework/Framework.h"

// ---- What the judgment defines -------------------------------------------

// Judges the current test. Called once for each test that the entry has
// not already given a verdict (its time file read, within the time limit,
// its three files there), in test order, with InpFile, ExpFile and OutFile
// open for reading at their first byte and no error pending. Every row's
// score starts at 0 and its message empty; what the judgment records there
// is the test's result. Whatever it leaves unread is dropped, and so is an
// error left pending, when the entry closes the files: take or check an
// error before recording a verdict that rests on what was read.
void CheckTest();

// ---- The current test and the task ---------------------------------------

// The current test's number, 1..20.
int16_t TestNumber();

// The task's score rows, as the contest file gives them: 1..5, or 0 for a
// section that gives none (MaxRows is 5). Rows above RowCount() may be
// recorded but are not written to the grade file.
int16_t RowCount();

// The maximum score of row (1..RowCount()) for the current test, as the
// contest file gives it (any 16-bit number). A row outside 1..5 stops the
// run with 201 at the caller's line.
int16_t MaxScore(int16_t row, CodePlace at = CodePlace::Here());

// ---- The three files -----------------------------------------------------

// The test input, the expected output and the contestant's output. Read
// them only with the operations below; they move forward only.
extern TextFile InpFile;
extern TextFile ExpFile;
extern TextFile OutFile;

// ---- Reading ----------------------------------------------------------------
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

// The next real: blanks and line ends skipped, then a token of up to 64
// bytes, [sign] digits [. digits] [E exponent] with a digit or the point
// before the exponent, read with a 64-bit significand. Any other token sets
// 106 and yields 0; no token yields 0 and sets nothing.
long double ReadReal(TextFile &file);

// A text of up to 255 bytes (ShortText: Length, then Bytes[0..Length)).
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
// token is empty, so an ended text is alike only another ended one. The
// longer form also gives the tokens' first parts, as ReadToken does, for a
// judgment that looks at them as well (a number, say).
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

ShortText TextOf(const char *literal);
bool TextsEqual(const ShortText &a, const ShortText &b);
// The real syntax of ReadReal in a text of at most 64 bytes (a token from
// ReadToken, say): true, and the value, when the whole text is one real.
bool ParseReal(const ShortText &text, long double *value);

// ---- The pending error ------------------------------------------------------

// 0, or the number of the last failure since it was last taken.
extern uint16_t IoError;
// Returns IoError and sets it back to 0: for a failure that is a verdict,
// such as a contestant's token that is not a number.
uint16_t TakeIoError();
// For a failure that is not a verdict, such as a test input that cannot be
// read as the task says: with an error pending, stops the run with that
// number as a run-time error at the caller's line, and no grade file is
// written. The organiser sees the line and mends the test material.
void CheckIo(CodePlace at);

// ---- The test's result ------------------------------------------------------

// Records the score of row (1..5) for the current test, replacing the one
// recorded before; a correct answer usually scores MaxScore(row).
void SetScore(int16_t row, int16_t value, CodePlace at);
// Records the message of row (1..5) for the current test: its first 80 bytes.
// This project's judgments write "HELYES" for a correct answer and a message
// beginning "HIBA: " for every other verdict; grade-report shows the bytes
// \x94 \xA0 \xA1 \xE1 \xE9 \xF5 \xFA as accented letters and any other byte
// outside 0x20..0x7E as \xHH (see the README).
void SetMessage(int16_t row, const ShortText &text, CodePlace at);
void SetMessage(int16_t row, const char *literal, CodePlace at);
// (A row outside 1..5 stops the run with 201 at the caller's line.)
