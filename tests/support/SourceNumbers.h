// The source file numbers that run-time error locations print ("SSSS" of
// "Runtime error NNN at SSSS:OOOO."), written down once for every test that
// expects a location. Each is the CRC-16 of the file's base name (polynomial
// 0x1021, start 0xFFFF, most significant bit first, no final inversion),
// worked out apart from the program; docs/LocationTableTest.cpp checks the
// program's SourceFileNumber and the location table of docs/reference.md
// against these values.
#pragma once

#include <cstdint>

namespace source_numbers {

// The checker programs' own files, as the reference lists them.
constexpr uint16_t StartUp = 0xA950;          // framework/StartUp.cpp
constexpr uint16_t TestPreparation = 0x3996;  // framework/TestPreparation.cpp
constexpr uint16_t GradeFile = 0xC4FF;        // framework/GradeFile.cpp
constexpr uint16_t TaskSettings = 0xCF19;     // framework/TaskSettings.cpp
constexpr uint16_t Judgment = 0xA270;         // tasks/numberset/Judgment.cpp
constexpr uint16_t TokensJudgment = 0x5655;   // tasks/tokens/Tokens.cpp
constexpr uint16_t RealsJudgment = 0x9A01;    // tasks/reals/Reals.cpp
constexpr uint16_t RowsJudgment = 0x1367;     // tasks/rows/Rows.cpp
constexpr uint16_t DivisorJudgment = 0x347A;  // tasks/divisor/Divisor.cpp

// Test sources whose own lines run-time errors name.
constexpr uint16_t RunEndTest = 0xDB0F;       // tests/textfiles/RunEndTest.cpp
constexpr uint16_t Float48Test = 0x134F;      // tests/textfiles/Float48Test.cpp
constexpr uint16_t ResultsTest = 0xAA71;      // tests/framework/ResultsTest.cpp

struct Row {
    const char *Path;  // from the repository's root
    uint16_t Number;
    bool InReference;  // one of the checker's files, listed in the reference
};

inline constexpr Row Rows[] = {
    {"framework/StartUp.cpp", StartUp, true},
    {"framework/TestPreparation.cpp", TestPreparation, true},
    {"framework/GradeFile.cpp", GradeFile, true},
    {"framework/TaskSettings.cpp", TaskSettings, true},
    {"tasks/numberset/Judgment.cpp", Judgment, true},
    {"tasks/tokens/Tokens.cpp", TokensJudgment, true},
    {"tasks/reals/Reals.cpp", RealsJudgment, true},
    {"tasks/rows/Rows.cpp", RowsJudgment, true},
    {"tasks/divisor/Divisor.cpp", DivisorJudgment, true},
    {"tests/textfiles/RunEndTest.cpp", RunEndTest, false},
    {"tests/textfiles/Float48Test.cpp", Float48Test, false},
    {"tests/framework/ResultsTest.cpp", ResultsTest, false},
};

}  // namespace source_numbers
