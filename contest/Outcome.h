// What a run's end means for the contestant's row: the kind of failure (for
// the summary's counts) and the words of the row, which has no score unless
// the run ended with 0.
#pragma once

#include <string>

#include "contest/Runner.h"

namespace contest {

enum class Failure {
    None,                // ended with 0
    ContestFileMissing,  // the checker found no contest file (its exit status 1)
    RunTimeError,        // the checker stopped with a run-time error
    Interrupted,         // the checker, or grade-contest, was interrupted
    Killed,              // killed after the time limit
    OtherEnd,            // another exit status, or a signal from elsewhere
    NotStarted,          // the checker could not be started
    NotCopied,           // the contestant's files could not be copied: no run
    NoDirectory,         // the contestant's directory is not there: no run
    NotRead,             // the run ended with 0, but its grade file was not read
    NotPutInPlace,       // read, but not put into the contestant's directory
};
constexpr int FailureKinds = 11;

// The summary's words for a kind ("run-time error"), followed there by its count.
const char *FailureName(Failure kind);

struct Outcome {
    Failure Kind = Failure::None;
    std::string Row;  // the reason the row shows; empty for Failure::None
    std::string Log;  // the log's words: the row's, and the exit status where the row does not say it
};

// The meaning of a checker's end. timeLimit is the limit in seconds as the
// user gave it, for "killed after N s".
Outcome ClassifyRunEnd(const RunEnd &end, const std::string &timeLimit);

// The checker's run-time error line, "Runtime error NNN at SSSS:OOOO.", as
// "run-time error NNN at SSSS:OOOO"; empty when the console holds none.
std::string RunTimeErrorOf(const std::string &console);

}  // namespace contest
