// The plain records that every layer and every judgment shares: the place
// of a call in the checker's code, and the bounded byte strings. Nothing
// here reaches a file, the host or the run state.
#pragma once

#include <cstdint>

// A place in the checker's code: the file and line where a call is written.
// As a default argument, Here() takes the caller's place.
struct CodePlace {
    const char *File;
    unsigned Line;
    static constexpr CodePlace Here(const char *file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return {file, line};
    }
};

// A byte string of at most 255 bytes. Assigning keeps the first bytes that
// fit; joining keeps the first 255 bytes of the joined text.
constexpr int ShortTextLimit = 255;
struct ShortText {
    uint8_t Length;
    unsigned char Bytes[ShortTextLimit];
};

// A file name as the host sees it: its first 79 bytes, ended earlier by a NUL.
constexpr int FileNameLimit = 79;

// A message of the results table: the same, with a declared maximum of 80.
constexpr int MessageLimit = 80;
struct MessageText {
    uint8_t Length;
    unsigned char Bytes[MessageLimit];
};
