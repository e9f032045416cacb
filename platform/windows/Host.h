// What the files of the Windows host share, and nothing else: the failure
// numbers of system errors, the handle's HANDLE, the lock and the run's state
// that the interrupt's thread and the main thread meet in, the replacements
// as the interrupt and the run's end see them, and a few name helpers.
// Platform.h is the interface; this header is for platform/windows/ only.
//
//   Start.cpp      the run's start and end
//   OwnPath.cpp    the program's own path, in the ANSI code page
//   Open.cpp       opening an existing file by name
//   Files.cpp      read, write, close and identity of an open file
//   Console.cpp    writing standard output, each byte once
//   Interrupt.cpp  the user's interrupt, on the console handler's thread
//   Replace.cpp    replacing a file in one step
//   Names.cpp      composing names in fixed arrays
//   Failures.cpp   the failure numbers of system errors
#pragma once

#include <windows.h>

#include "platform/Platform.h"

namespace Host {

// ---- Failures (Failures.cpp) ------------------------------------------------

// The failure number of a system error, by the table in the README.
int FailureOf(DWORD error);

// An open fails for one of four reasons only: a name the system cannot take
// counts as missing for reading and as refused for creating; anything else
// unlisted is access denied.
int OpenFailureOf(DWORD error, bool creating);

inline PlatformHandle HandleOf(HANDLE file) { return PlatformHandle{reinterpret_cast<intptr_t>(file)}; }
inline HANDLE FileOf(PlatformHandle handle) { return reinterpret_cast<HANDLE>(handle.Value); }

// ---- Names (Names.cpp) --------------------------------------------------------

// Copies a NUL-terminated text into a fixed array; false when it does not fit.
bool CopyName(char *to, int capacity, const char *from);

// Appends text to the NUL-terminated to; false when it does not fit.
bool AppendText(char *to, int capacity, const char *text);

// Appends n in decimal to the NUL-terminated to; false when it does not fit.
bool AppendNumber(char *to, int capacity, DWORD n);

// Every name reaches the system through its wide-character functions. A
// name of the layers above is bytes of the ANSI code page; its wide form is
// what the system's own A functions would make of it. False when it does not
// fit in capacity characters.
bool WideName(const char *name, wchar_t *wide, int capacity);

// ---- The own path (OwnPath.cpp) -------------------------------------------------

// Set when the program's path cannot be given in the bytes of the ANSI code
// page, not even through its directory's short form: from then on every open
// and every replacement fails with 2, so that the run reads no file of any
// directory and ends as for a missing contest file.
extern bool OwnPathLost;

// ---- The run and the interrupt (Start.cpp, Interrupt.cpp, Console.cpp) ---------

// Held by the main thread while it stores a console line and while it
// changes the table of replacements; the interrupt's handler enters it
// before it ends the process (Interrupt.cpp).
extern CRITICAL_SECTION HostLock;
extern HANDLE StdOut;
extern HANDLE MainThread;
extern volatile LONG ConsoleWriteUnderWay;

enum : LONG { Running, Interrupted, Held };
extern volatile LONG RunState;

// Ends the process at once, like _exit (Start.cpp).
[[noreturn]] void EndProcess(int status);

// The main thread that finds the run interrupted stops here; the handler is
// ending the process (Interrupt.cpp).
[[noreturn]] void WaitToBeEnded();

// The main thread's claim on the run's end: from here on the interrupt
// changes nothing, unless it came first (Interrupt.cpp).
void HoldOrGiveWay();

// The console control handler (Interrupt.cpp).
BOOL WINAPI OnControlEvent(DWORD event);

// Stores all count bytes with WriteFile; a write that stores nothing is a
// full disk (Files.cpp).
int WriteAll(HANDLE file, const unsigned char *bytes, int count);

// Stores a console line under HostLock (Console.cpp).
int WriteStandardOutput(const unsigned char *bytes, int count);

// ---- Replacements (Replace.cpp) -----------------------------------------------

// Set by the main thread, inside HostLock, while it creates a replacement's
// temporary file, until the file is in the table or the creation failed.
extern volatile LONG CreationUnderWay;

// Removes the temporary file of every replacement under way.
void RemoveEveryReplacement();

}  // namespace Host
