/*
 * Holds one task's rows by contestant index while runs settle, and writes output files by way of a
 * synced temporary file. SetFailed and ReadGraded fill the rows; the first call of WriteTable,
 * CsvBytes or SortedRows then sorts them in place. From there on an index may mean another
 * contestant, so the rows must be filled, and Reason asked, before that.
 */
#include "contest/Results.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "report/Output.h"

namespace contest {

// Only a reference to task is kept, so it must outlive this object.
TaskResults::TaskResults(const TaskSetup &task, std::size_t contestants) : task_(task), rows_(contestants) {}

void TaskResults::SetFailed(std::size_t contestant, const std::string &directory, const std::string &reason) {
    report::Contestant &row = rows_[contestant];
    // Emptied first, so that a row ReadGraded has already filled keeps no grade when the run is
    // failed afterwards.
    row = report::Contestant{};
    row.Directory = directory;
    row.Name = report::ContestantName(directory);
    row.Error = reason;
}

bool TaskResults::ReadGraded(std::size_t contestant, const std::string &directory, const std::string &from) {
    report::Contestant &row = rows_[contestant];
    row = report::ReadContestant(from, task_.Info);
    // The file was read from a private copy, so the row is given the contestant's own directory
    // and name.
    row.Directory = directory;
    row.Name = report::ContestantName(directory);
    return row.Grade.has_value();
}

void TaskResults::Sort() {
    // Keeps names that were already told apart from going through DistinguishNames again.
    if (sorted_) return;
    report::DistinguishNames(rows_);
    report::SortContestants(rows_);
    sorted_ = true;
}

void TaskResults::WriteTable(std::ostream &out) {
    Sort();
    report::WriteTable(out, task_.Section.Name, rows_, task_.Section.Tests);
}

const std::vector<report::Contestant> &TaskResults::SortedRows() {
    Sort();
    return rows_;
}

std::string TaskResults::CsvBytes() {
    Sort();
    std::ostringstream csv;
    report::WriteCsv(csv, rows_);
    return csv.str();
}

bool StageFile(const std::string &directory, const std::string &name, const std::string &bytes, StagedFile &staged,
               std::string &error) {
    staged.Target = directory + "/" + name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Placed beside the target, so that the later rename stays in one directory: "a.csv" gives
        // "a.csv.4711-0.tmp" for process 4711.
        staged.Temporary = staged.Target + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
        // O_EXCL makes an existing name fail instead of being overwritten; only that failure leads
        // to the next attempt.
        fd = open(staged.Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        staged.Temporary.clear();
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
        // A signal may interrupt the write before any byte is taken; it is then repeated, and a
        // short write goes on from where it stopped.
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        written += static_cast<std::size_t>(put);
    }
    bool ok = written == bytes.size();
    // errno is saved at once, because close and unlink below may change it.
    int failure = ok ? 0 : errno;
    // Synced before the rename can happen, so that a crash does not leave the final name on a file
    // whose bytes never reached the disk.
    if (ok && fsync(fd) != 0) ok = false, failure = errno;
    if (close(fd) != 0 && ok) ok = false, failure = errno;
    if (!ok) {
        DiscardFile(staged);
        error = std::strerror(failure ? failure : EIO);
    }
    return ok;
}

bool CommitFile(const StagedFile &staged, std::string &error) {
    if (rename(staged.Temporary.c_str(), staged.Target.c_str()) == 0) return true;
    error = std::strerror(errno);
    // The temporary file is gone after a failed rename too, so the caller has nothing left to
    // discard for it.
    DiscardFile(staged);
    return false;
}

void DiscardFile(const StagedFile &staged) {
    // The name is empty when StageFile could not create a file, and there is nothing to remove.
    if (!staged.Temporary.empty()) unlink(staged.Temporary.c_str());
}

bool WriteFileInOneStep(const std::string &directory, const std::string &name, const std::string &bytes,
                        std::string &error) {
    StagedFile staged;
    return StageFile(directory, name, bytes, staged, error) && CommitFile(staged, error);
}

}  // namespace contest
