// What the text layer keeps to itself and only its own tests and the fuzz
// targets reach: the size of a refill and of a hand-over, and the number of
// a source file in run-time error locations. The other layers never include
// this header.
#pragma once

#include <cstdint>

#include "textfiles/TextFiles.h"

// How many bytes a refill asks of the host, 1..TextBufferSize. Only tests
// change it, to show that results do not depend on where blocks end.
extern int TextReadBlock;

// How many bytes a written file collects before it hands them to the host,
// 1..TextBufferSize. Only tests change it, so that a hand-over fails after a
// few bytes under a small file-size limit.
extern int TextWriteBlock;

// The number of a source file in run-time error locations: the CRC-16 of
// its base name (see the README).
uint16_t SourceFileNumber(const char *path);
