// What the text layer keeps to itself and only its own tests and the fuzz
// targets reach: the size of a refill, and the number of a source file in
// run-time error locations. The other layers never include this header.
#pragma once

#include <cstdint>

#include "textfiles/TextFiles.h"

// How many bytes a refill asks of the host, 1..TextBufferSize. Only tests
// change it, to show that results do not depend on where blocks end.
extern int TextReadBlock;

// The number of a source file in run-time error locations: the CRC-16 of
// its base name (see the README).
uint16_t SourceFileNumber(const char *path);
