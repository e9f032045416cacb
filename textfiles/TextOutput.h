// Byte-level writing shared by the text write operations. Internal to the
// text layer.
#pragma once

#include "textfiles/TextFiles.h"

// The common start of every write: false, with 105 set for a file that is
// not open for writing, when the write must do nothing.
bool ReadyForWriting(TextFile &file);

// Collects bytes, handing full buffers over; stops at the first failure.
void PutBytes(TextFile &file, const unsigned char *bytes, int count);
void PutSpaces(TextFile &file, int count);

// Hands the collected bytes to the host whatever IoError holds and returns
// the host's failure number, 0 for none. The buffer is empty afterwards
// either way; the first failure stays in the file's FailedHandOver.
int HandOver(TextFile &file);
// The same, storing a failure into IoError.
void HandOverOrFail(TextFile &file);
