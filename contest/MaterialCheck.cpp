/*
 * Decides whether a contest's test files are fit to grade with. CheckMaterial walks the loaded
 * tasks and collects refusals, files with bare LF line ends and a summary line per good task;
 * CheckTestMaterial prints these and turns them into an exit status. CheckReference makes a second
 * test from graded results, holding the reference solution's scores against the maximums. The
 * tasks must come from LoadTask, whose limits on tests the loops here rely on.
 */
#include "contest/MaterialCheck.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "contest/Command.h"
#include "report/CheckerContract.h"
#include "report/DisplayText.h"
#include "report/Messages.h"
#include "report/Contestants.h"

namespace contest {

namespace {

// ASCII letters lower-cased, for comparing names as the checker may.
std::string Folded(std::string name) {
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The entry the checker opens for `name` in `directory`: the exact name when
// something has it, else the lowest case variant; empty when neither.
std::string EntryFor(const std::string &directory, const std::string &name) {
    struct stat info {};
    // lstat counts a dangling link as present, so CheckTestFile reports it as not a regular file
    // instead of missing.
    if (lstat((directory + "/" + name).c_str(), &info) == 0) return name;
    DIR *listing = opendir(directory.c_str());
    if (!listing) return "";
    std::vector<std::string> variants;
    while (dirent *entry = readdir(listing))
        if (Folded(entry->d_name) == Folded(name)) variants.push_back(entry->d_name);
    closedir(listing);
    if (variants.empty()) return "";
    // The original spellings are compared by byte, so capitals come first: of "T.BE1" and "t.be1"
    // the former is chosen, in whatever order readdir listed them.
    return *std::min_element(variants.begin(), variants.end());
}

// A regular file's bytes (links followed), or false: never a FIFO or
// device, whose opening could wait.
bool ReadWhole(const std::string &path, std::string &bytes) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Replaces whatever bytes held before.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One test file: found, a regular file, readable; noted when its lines end
// in LF alone.
void CheckTestFile(const TaskSetup &task, const std::string &what, const std::string &name, MaterialFindings &found) {
    // Records at most one finding per file, from the first check that fails.
    const std::string entry = EntryFor(task.TestDir, name);
    // With no entry found, the path shows the exact name that was looked for.
    const std::string path = task.TestDir + "/" + (entry.empty() ? name : entry);
    if (entry.empty()) {
        found.Refusals.push_back(task.Section.Name + ": " + what + " " + path + " is missing");
        return;
    }
    struct stat info {};
    // Filled by ReadWhole inside the condition below; the line end check is reached only after
    // that read succeeded, so it sees the whole file.
    std::string bytes;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        found.Refusals.push_back(task.Section.Name + ": " + what + " " + path + " is not a regular file");
    else if (access(path.c_str(), R_OK) != 0 || !ReadWhole(path, bytes))
        found.Refusals.push_back(task.Section.Name + ": " + what + " " + path + " cannot be read");
    else if (HasBareLf(bytes))
        found.LfFiles.push_back(path);
}

// Each row of the task's maximum scores holds a number for every test.
void CheckScoreRows(const TaskSetup &task, MaterialFindings &found) {
    // Given holds how many numbers each row really had. With 10 tests and a count of 7 in the
    // first entry, row 1 is refused; a count above the number of tests passes.
    for (std::size_t r = 0; r < task.Section.Given.size(); ++r) {
        const int given = task.Section.Given[r];
        if (given < task.Section.Tests)
            found.Refusals.push_back(task.Section.Name + ": " + task.TestDir + "/" + ContestFileLeafName + ": row " +
                                     std::to_string(r + 1) + " of the maximum scores has " + std::to_string(given) +
                                     (given == 1 ? " number" : " numbers") + " for " +
                                     std::to_string(task.Section.Tests) +
                                     " tests (the checker would read 0 for the rest); complete it");
    }
}

}  // namespace

bool HasBareLf(const std::string &bytes) {
    // In "a\r\nb\n" the first LF follows a CR and passes, and the second follows b, so the answer
    // is true. An LF as the very first byte is bare too. One is enough; bytes without an LF give
    // false.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return true;
    return false;
}

MaterialFindings CheckMaterial(const std::vector<TaskSetup> &tasks) {
    MaterialFindings found;
    std::vector<std::string> contestFiles;  // each checked once, where tasks share one
    for (const TaskSetup &task : tasks) {
        // The lists run on across tasks; comparing their sizes with these afterwards shows whether
        // this task added anything.
        const std::size_t refusedBefore = found.Refusals.size(), lfBefore = found.LfFiles.size();
        const std::string contestFile = task.TestDir + "/" + ContestFileLeafName;
        std::string bytes;
        // TestDir is resolved, so tasks sharing a directory produce the same text here and the
        // file is listed once.
        if (std::find(contestFiles.begin(), contestFiles.end(), contestFile) == contestFiles.end()) {
            contestFiles.push_back(contestFile);
            if (ReadWhole(contestFile, bytes) && HasBareLf(bytes)) found.LfFiles.push_back(contestFile);
        }
        CheckScoreRows(task, found);
        // t counts from 0 to index the suffixes, while the messages count tests from 1.
        for (int t = 0; t < task.Section.Tests; ++t) {
            CheckTestFile(task, "test " + std::to_string(t + 1) + "'s input", task.Section.Name + InputExtension + TestSuffixes[t],
                          found);
            CheckTestFile(task, "test " + std::to_string(t + 1) + "'s expected output",
                          task.Section.Name + OutputExtension + TestSuffixes[t], found);
        }
        // A task with a refusal gets no summary. Bare LF ends do not withhold it, they only drop
        // its closing words, because --lf-ok may still accept them.
        if (found.Refusals.size() == refusedBefore)
            found.Found.push_back(task.Section.Name + ": " + std::to_string(task.Section.Tests) +
                                  (task.Section.Tests == 1 ? " test" : " tests") + " of " +
                                  std::to_string(task.Section.Rows) + (task.Section.Rows == 1 ? " row" : " rows") +
                                  ", every input and expected output found, the maximum scores complete" +
                                  (found.LfFiles.size() == lfBefore ? ", CR LF line ends" : ""));
    }
    return found;
}

// Prints all findings before giving the verdict, so one run shows everything there is to mend.
// Returns 0 to go on or ExitUsage to stop.
int CheckTestMaterial(const std::vector<TaskSetup> &tasks, bool lfOk, bool report, std::ostream &out, std::ostream &err) {
    const MaterialFindings found = CheckMaterial(tasks);
    for (const std::string &refusal : found.Refusals) err << "grade-contest: " << report::DisplayName(refusal) << '\n';
    for (const std::string &file : found.LfFiles)
        err << "grade-contest: " << report::DisplayName(file) << ": lines end in LF alone, where the checker reads CR LF"
            << (lfOk ? " (--lf-ok: going on)" : "; convert it, or give --lf-ok") << '\n';
    // lfOk excuses line ends alone; a single refusal stops the run whatever it says.
    const bool refused = !found.Refusals.empty() || (!found.LfFiles.empty() && !lfOk);
    if (refused) {
        err << "grade-contest: the test material is refused, so nothing is run\n";
        return ExitUsage;
    }
    // Reached only when nothing was refused, so out gets no text on a refusal; without report,
    // success prints nothing there.
    if (report) {
        for (const std::string &line : found.Found) out << report::DisplayName(line) << '\n';
        out << "The test material of " << tasks.size() << (tasks.size() == 1 ? " task" : " tasks") << " is complete.\n";
    }
    return 0;
}

// results[i] must belong to tasks[i]: the two lists are walked by one index, up to the length of
// results.
int CheckReference(std::vector<TaskResults> &results, const std::vector<TaskSetup> &tasks, std::ostream &out,
                   std::ostream &err) {
    std::size_t shortfalls = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const std::string task = report::DisplayName(tasks[i].Section.Name);
        for (const report::Contestant &row : results[i].SortedRows()) {
            // An ungraded row counts as one shortfall, however many tests it has, and is left here
            // because there is no grade to read.
            if (!row.Grade) {
                err << "grade-contest: the reference solution's " << task
                    << " was not graded: " << report::DisplayName(row.Error) << '\n';
                ++shortfalls;
                continue;
            }
            const report::GradeFile &grade = *row.Grade;
            // The bounds come from the grade file but also index the section's MaxScores, so the
            // two must agree in shape.
            for (int t = 0; t < grade.Tests; ++t)
                for (int r = 0; r < grade.Rows; ++r) {
                    const int most = tasks[i].Section.MaxScores[r][t];
                    // Only a lower score is a shortfall: 3 of 5 is reported, 5 of 5 is not. Each
                    // test and row counts separately.
                    if (grade.Scores[r][t] >= most) continue;
                    err << "grade-contest: the reference solution earns " << grade.Scores[r][t] << " of " << most
                        << " in " << task << " test " << t + 1 << (grade.Rows > 1 ? " row " + std::to_string(r + 1) : "")
                        << ": " << report::DecodeMessage(grade.Messages[r][t]) << '\n';
                    ++shortfalls;
                }
        }
    }
    if (shortfalls > 0) {
        err << "grade-contest: the test material is refused: the reference solution falls short " << shortfalls
            << (shortfalls == 1 ? " time\n" : " times\n");
        return ExitUsage;
    }
    out << "The reference solution earns every test's maximum.\n";
    // Flushing before the stream is tested brings out a failed write, which then yields ExitUsage
    // instead of success.
    out.flush();
    return out ? 0 : ExitUsage;
}

// Gives a tail for an error message, hence the leading semicolon, or an empty text when there is
// nothing to add. It works from the raw argument, so it needs no loaded task.
std::string ContestFileLineEndNote(const std::string &taskArgument) {
    struct stat info {};
    std::string folder = taskArgument;
    // An argument that is not a directory is taken as a file inside one. If stat fails, folder
    // stays as given, and the read below then decides.
    if (stat(taskArgument.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        const std::size_t slash = taskArgument.find_last_of('/');
        // Keeps the slash when it is the first character: "/T.exe" gives "/", "d/T.exe" gives "d".
        folder = slash == std::string::npos ? "." : taskArgument.substr(0, slash == 0 ? 1 : slash);
    }
    std::string bytes;
    if (!ReadWhole(folder + "/" + ContestFileLeafName, bytes) || !HasBareLf(bytes)) return "";
    return "; its lines end in LF alone, and the checker reads only CR LF line ends (it takes such a file for one "
           "long line): convert it to CR LF (see the README's troubleshooting)";
}

// Counts rows, not faults: a grade with three faults adds one. An ungraded row is ruled out first,
// so its empty Grade is not read.
std::size_t CountTestMaterialRuns(const std::vector<report::Contestant> &rows) {
    return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const report::Contestant &c) {
        return c.Grade && !report::TestMaterialFaults(*c.Grade).empty();
    }));
}

}  // namespace contest
