// The checked reads of the test material and Require: each stops the run at
// the judgment's line through CheckIo, with the failure's number pending.
#include "checker/Judgment.h"

namespace {

// Numbers of the stops, as the README's table lists them.
constexpr uint16_t NumberMissing = 100;
constexpr uint16_t OutsideRange = 201;

// Stops the run with failure at the caller's place, unless an earlier
// failure is pending: that one is the run's first and is reported.
void StopWith(uint16_t failure, CodePlace at) {
    if (IoError == 0) IoError = failure;
    CheckIo(at);
}

// A checked read starts only on the test material, with no error pending,
// and at a token; it leaves the file right before that token.
void StartCheckedRead(TextFile &file, CodePlace at) {
    if (&file == &OutFile) StopWith(OutsideRange, at);
    CheckIo(at);
    bool ended = SeekTextEnd(file);
    CheckIo(at);
    if (ended) StopWith(NumberMissing, at);
}

}  // namespace

int32_t ReadInt(TextFile &file, int32_t low, int32_t high, CodePlace at) {
    StartCheckedRead(file, at);
    int32_t value = ReadInt(file);
    CheckIo(at);
    Require(value >= low && value <= high, at);
    return value;
}

long double ReadReal(TextFile &file, long double low, long double high, CodePlace at) {
    StartCheckedRead(file, at);
    long double value = ReadReal(file);
    CheckIo(at);
    Require(value >= low && value <= high, at);
    return value;
}

void Require(bool condition, CodePlace at) {
    if (!condition) StopWith(OutsideRange, at);
}
