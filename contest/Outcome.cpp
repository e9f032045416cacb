/*
 * Translates how a checker process ended into a failure kind and the words for the row and the
 * log. ClassifyRunEnd lets ClassifyRow choose the kind and the row's reason, then builds the log's
 * words from that reason, so the two agree. NotCopied, NoDirectory, NotRead and NotPutInPlace are
 * named by FailureName but do not come out of this classification, as they are not ways a process
 * ends.
 */
#include "contest/Outcome.h"

#include <cstring>
#include <regex>

namespace contest {

const char *FailureName(Failure kind) {
    // Without a default case, a compiler that warns of unhandled enumerators points here when
    // Failure grows; FailureKinds must grow with it.
    switch (kind) {
    case Failure::None: return "ended with 0";
    case Failure::ContestFileMissing: return "contest file missing";
    case Failure::RunTimeError: return "run-time error";
    case Failure::Interrupted: return "interrupted";
    case Failure::Killed: return "killed after the time limit";
    case Failure::OtherEnd: return "other end";
    case Failure::NotStarted: return "not started";
    case Failure::NotCopied: return "files not copied";
    case Failure::NoDirectory: return "no directory";
    case Failure::NotRead: return "grade file not read";
    case Failure::NotPutInPlace: return "grade file not put in place";
    }
    return "";
}

std::string RunTimeErrorOf(const std::string &console) {
    static const std::regex line("Runtime error ([0-9]{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r?\n?$");
    std::smatch found;
    if (!std::regex_search(console, found, line)) return "";
    // Leading zeros go, but the last digit stays: "005" becomes "5" and "000" becomes "0".
    std::string number = found[1].str();
    while (number.size() > 1 && number[0] == '0') number.erase(0, 1);
    return "run-time error " + number + " at " + found[2].str();
}

namespace {

// The row's words for a run's end.
Outcome ClassifyRow(const RunEnd &end, const std::string &timeLimit) {
    switch (end.Ended) {
    case RunEnd::How::NotStarted:
        // StartStep is empty when the spawn itself failed, and the error text then follows
        // directly; otherwise the failed call comes first, as in "checker not started: pipe: ...".
        return {Failure::NotStarted, "checker not started: " + (end.StartStep.empty() ? "" : end.StartStep + ": ") +
                                         std::strerror(end.StartError), ""};
    case RunEnd::How::TimedOut: return {Failure::Killed, "killed after " + timeLimit + " s", ""};
    case RunEnd::How::Interrupted: return {Failure::Interrupted, "interrupted", ""};
    case RunEnd::How::Signalled:
        return {Failure::OtherEnd, "checker stopped by signal " + std::to_string(end.Signal) + " (" +
                                       strsignal(end.Signal) + ")", ""};
    case RunEnd::How::Exited: break;
    }
    if (end.Status == 0) return {Failure::None, "", ""};
    if (end.Status == 1) return {Failure::ContestFileMissing, "contest file missing", ""};
    if (end.Status == 255) return {Failure::Interrupted, "interrupted", ""};
    // The console is consulted only after statuses 0, 1 and 255 have been dealt with, so an error
    // line printed by a run that ended with 0 does not make it a failure.
    std::string error = RunTimeErrorOf(end.Console);
    if (!error.empty()) return {Failure::RunTimeError, "checker stopped: " + error, ""};
    return {Failure::OtherEnd, "checker stopped: exit status " + std::to_string(end.Status), ""};
}

}  // namespace

Outcome ClassifyRunEnd(const RunEnd &end, const std::string &timeLimit) {
    Outcome outcome = ClassifyRow(end, timeLimit);
    const std::string status = "exit status " + std::to_string(end.Status);
    outcome.Log = outcome.Row;
    // True when the row already ends in the status. "checker stopped: exit status 7" is logged
    // unchanged, while "contest file missing" gets " (exit status 1)" added. The length is
    // compared first because the subtraction would wrap on a shorter row.
    const bool said = outcome.Row.size() >= status.size() &&
                      outcome.Row.compare(outcome.Row.size() - status.size(), status.size(), status) == 0;
    if (end.Ended == RunEnd::How::Exited && outcome.Kind != Failure::None && !said)
        outcome.Log += " (" + status + ")";
    return outcome;
}

}  // namespace contest
