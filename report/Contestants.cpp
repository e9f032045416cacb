/*
 * Turns contestants' directories into ranked results. ReadContestant examines one directory, reads
 * the grade file that TaskInfo names, and fills in either the grade with its total and run marks,
 * or the reason it has none. DistinguishNames and SortContestants then work on the whole list in
 * place; names have to be settled first, since equal totals are ordered by name. Other functions
 * find a directory given twice and derive times, scores and faulty tests from a grade file already
 * read.
 */
#include "report/Contestants.h"
#include "report/RunMarks.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "report/CheckerContract.h"
#include "report/DisplayText.h"
#include "report/Host.h"
#include "report/Messages.h"
#include "report/Plausibility.h"

namespace report {

namespace fs = std::filesystem;

namespace {

// Equal when only the case of ASCII letters differs.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Bytes outside the ASCII letters must match exactly, so two accented letters that differ in
    // case count as different.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The part after the last separator.
std::string FileNameOf(const std::string &path) {
    // Gives an empty text for a path that ends in a separator, which is why ContestantName strips
    // those first.
    std::size_t cut = path.size();
    while (cut > 0 && !host::IsPathSeparator(path[cut - 1])) --cut;
    return path.substr(cut);
}

// The directory's path as parts, absolute and without "." and "..", so that
// the same directory typed two ways gives the same parts.
std::vector<std::string> PathParts(const std::string &directory) {
    std::error_code ignored;
    // Works on the written path and follows no links: /data/./x/../anna/ gives data and anna. If
    // absolute fails, the path is empty and so is the list.
    const fs::path normal = fs::absolute(host::PathOf(directory), ignored).lexically_normal();
    std::vector<std::string> parts;
    for (const fs::path &part : normal) {
        const std::string text = host::TextOf(part);
        // Leaves out the root separator and the empty part that a trailing separator produces.
        if (!text.empty() && !(text.size() == 1 && host::IsPathSeparator(text[0]))) parts.push_back(text);
    }
    return parts;
}

// The last k parts joined by '/'.
std::string LastParts(const std::vector<std::string> &parts, std::size_t k) {
    std::string joined;
    // k is capped at the number of parts, so npos stands for the whole path. The parts data, x,
    // anna with k = 2 give x/anna.
    for (std::size_t i = parts.size() - std::min(k, parts.size()); i < parts.size(); ++i)
        joined += (joined.empty() ? "" : "/") + parts[i];
    return joined;
}

// The case variants of the grade file's name in the directory, in byte order.
std::vector<std::string> CaseVariants(const std::string &directory, const std::string &name) {
    std::vector<std::string> entries, variants;
    std::string ignored;
    // A directory that cannot be listed gives no variants, and ReadFaultWords then falls back to
    // the plain message about a missing file.
    if (!host::ListDirectory(directory, entries, ignored)) return variants;
    for (const std::string &entry : entries)
        if (entry != name && EqualIgnoringAsciiCase(entry, name)) variants.push_back(entry);
    std::sort(variants.begin(), variants.end());
    return variants;
}

// The words for a grade file that could not be read; names are shown as the
// table shows them.
std::string ReadFaultWords(const host::FileRead &read, const std::string &directory, const std::string &name) {
    switch (read.Fault) {
        case host::ReadFault::None: return "";
        case host::ReadFault::Missing: {
            const std::vector<std::string> variants = CaseVariants(directory, name);
            if (variants.empty()) return "no grade file " + name;
            // A variant differs from the name only in ASCII letters; it is
            // shown as the name is, when the row is written.
            std::string list;
            for (const std::string &variant : variants) list += (list.empty() ? "" : ", ") + variant;
            return "no grade file " + name + ", only " + list + (variants.size() == 1 ? ", which differs" : ", which differ") +
                   " in letter case (the checker writes " + name + " exactly)";
        }
        case host::ReadFault::Link: return name + " is a symbolic link (a checker never writes through one)";
        case host::ReadFault::NotRegular: return name + " is not a regular file (" + read.Kind + ")";
        case host::ReadFault::PermissionDenied: return name + ": permission denied";
        case host::ReadFault::TooLarge:
            return name + " is " + std::to_string(read.Size) + " bytes, more than any grade file (at most " +
                   std::to_string(MaxGradeFileBytes) + ")";
        case host::ReadFault::Failed: return name + " cannot be read: " + read.Detail;
    }
    return "";
}

// The sum of every score of the file.
int64_t TotalScore(const GradeFile &grade) {
    // Summed in 64 bits so that many large scores cannot overflow an int.
    int64_t total = 0;
    for (const auto &row : grade.Scores)
        for (int score : row) total += score;
    return total;
}

}  // namespace

TaskInfo MakeTaskInfo(const std::string &typed, const std::optional<ContestTask> &contest) {
    TaskInfo info;
    info.Task = contest ? contest->Name : typed;
    // The checker cuts a file name at a NUL and to its first FileNameLimit bytes.
    const std::string name = info.Task + GradeExtension;
    // The cut is made after the extension is added, so a long task name can lose part or all of
    // it. Without a NUL, find gives npos and the limit alone decides.
    info.GradeName = name.substr(0, std::min(name.find('\0'), static_cast<std::size_t>(FileNameLimit)));
    info.Contest = contest;
    return info;
}

std::string ContestantName(const std::string &directory) {
    // Trailing separators go, but one character is kept: anna// becomes anna, while / stays as it
    // is.
    std::string path = directory;
    while (path.size() > 1 && host::IsPathSeparator(path.back())) path.pop_back();
    std::string name = FileNameOf(path);
    if (name.empty() || name == "." || name == "..") {
        std::error_code ignored;
        // Names such as . say nothing about the contestant, so the real directory's last part is
        // used. For the root that is empty too, and the path itself is returned.
        std::string resolved =
            host::TextOf(fs::weakly_canonical(fs::absolute(host::PathOf(path), ignored), ignored).filename());
        if (!resolved.empty()) return resolved;
        return path;
    }
    return name;
}

std::string RepeatedDirectory(const std::vector<std::string> &directories) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < directories.size(); ++i) {
        // The identity is asked first, so two spellings of one existing directory can share a key
        // even where their written paths differ.
        std::string key = host::Identity(directories[i]);
        // A directory that is not there is told apart by its written path.
        if (key.empty()) key = "path:" + LastParts(PathParts(directories[i]), std::string::npos);
        // An emplace on a known key changes nothing, so at->second is still the index of the first
        // spelling, which the complaint quotes.
        const auto [at, fresh] = seen.emplace(key, i);
        if (!fresh)
            return "the directory " + DisplayName(directories[i]) + " is given twice (also as " +
                   DisplayName(directories[at->second]) + ")";
    }
    return "";
}

std::optional<GradeFile> CheckGradeBytes(std::string_view bytes, const TaskInfo &task, std::string &error) {
    std::string layout;
    // The layout is checked before the content, because ImplausibleContent needs a parsed file.
    // Without a contest file it gets a null pointer.
    std::optional<GradeFile> grade = ParseGradeFile(bytes, &layout);
    if (!grade) {
        error = task.GradeName + " " + layout;
        return std::nullopt;
    }
    const std::string fault = ImplausibleContent(*grade, task.Contest ? &*task.Contest : nullptr);
    if (!fault.empty()) {
        error = task.GradeName + " " + fault;
        return std::nullopt;
    }
    return grade;
}

Contestant ReadContestant(const std::string &directory, const TaskInfo &task) {
    Contestant contestant;
    contestant.Directory = directory;
    contestant.Name = ContestantName(directory);
    std::error_code status;
    // Follows links, so a link to a directory is accepted as a contestant, unlike a link in place
    // of the grade file.
    const fs::file_status dir = fs::status(host::PathOf(directory), status);
    // Has to come before the test of status, which is set for a missing path as well and would
    // give the more general message.
    if (dir.type() == fs::file_type::not_found) {
        contestant.Error = "no such directory";
        return contestant;
    }
    if (status) {
        contestant.Error = "the directory cannot be examined: " + status.message();
        return contestant;
    }
    if (dir.type() != fs::file_type::directory) {
        contestant.Error = "not a directory";
        return contestant;
    }
    const host::FileRead read = host::ReadEntryNoFollow(directory, task.GradeName, MaxGradeFileBytes);
    if (read.Fault != host::ReadFault::None) {
        // A refusal by the directory itself must not be blamed on the grade file, which was never
        // reached.
        contestant.Error = read.OfDirectory && read.Fault == host::ReadFault::PermissionDenied
                               ? "the directory cannot be opened: permission denied"
                               : ReadFaultWords(read, directory, task.GradeName);
        return contestant;
    }
    // On failure the reason goes straight into Error, and Total and RunMarks are left as they
    // were.
    contestant.Grade = CheckGradeBytes(read.Bytes, task, contestant.Error);
    if (contestant.Grade) contestant.Total = TotalScore(*contestant.Grade);
    // The marks are read last because they need the number of tests from the accepted grade file.
    if (contestant.Grade)
        contestant.RunMarks = ReadRunMarks(directory, RunRecordName(task.GradeName), contestant.Grade->Tests);
    return contestant;
}

void DistinguishNames(std::vector<Contestant> &contestants) {
    std::map<std::string, std::vector<std::size_t>> byName;
    // Groups hold indices, not names, so renaming a contestant below does not disturb the
    // grouping.
    for (std::size_t i = 0; i < contestants.size(); ++i) byName[contestants[i].Name].push_back(i);
    for (const auto &group : byName) {
        const std::vector<std::size_t> &members = group.second;
        if (members.size() < 2) continue;
        std::vector<std::vector<std::string>> parts;
        for (std::size_t i : members) parts.push_back(PathParts(contestants[i].Directory));
        for (std::size_t m = 0; m < members.size(); ++m) {
            // Each member gets the shortest ending that no other member shares. For a/x/anna,
            // b/x/anna and a/y/anna the results are a/x/anna, b/x/anna and y/anna. The search
            // stops at the whole path, so one directory listed twice keeps equal names.
            std::size_t k = 1;
            const auto clashes = [&](std::size_t length) {
                for (std::size_t o = 0; o < members.size(); ++o)
                    if (o != m && LastParts(parts[o], length) == LastParts(parts[m], length)) return true;
                return false;
            };
            while (k < parts[m].size() && clashes(k)) ++k;
            if (k > 1) contestants[members[m]].Name = LastParts(parts[m], k);
        }
    }
}

void SortContestants(std::vector<Contestant> &contestants) {
    std::stable_sort(contestants.begin(), contestants.end(), [](const Contestant &a, const Contestant &b) {
        // Contestants with a grade come first, by falling total and then by name in byte order;
        // those without one are ordered by name alone. The stable sort leaves equal names in the
        // order given.
        const bool readA = a.Grade.has_value(), readB = b.Grade.has_value();
        if (readA != readB) return readA;
        if (readA && a.Total != b.Total) return a.Total > b.Total;
        return a.Name < b.Name;
    });
    for (std::size_t i = 0; i < contestants.size(); ++i) {
        Contestant &c = contestants[i];
        if (!c.Grade) {
            c.Rank = 0;
        } else if (i > 0 && contestants[i - 1].Grade && contestants[i - 1].Total == c.Total) {
            // Equal totals share a rank and the next total skips ahead: 90, 80, 80, 70 get 1, 2,
            // 2, 4. This relies on the sort above and on the previous entry having its rank
            // already.
            c.Rank = contestants[i - 1].Rank;
        } else {
            c.Rank = static_cast<int>(i) + 1;
        }
    }
}

TimeSum SumTimes(const GradeFile &grade) {
    TimeSum sum;
    for (int t = 0; t < static_cast<int>(grade.Times.size()); ++t) {
        const int32_t time = grade.Times[t];
        // Marked tests are listed by their number from 1 and kept out of the sum. Other negative
        // times are left out without being listed.
        if (time == MarkedTime) {
            sum.Marked.push_back(t + 1);
        } else if (time >= 0) {
            // Tells a sum of 0 made of real times from one with no time at all.
            sum.Any = true;
            sum.Ticks += time;
        }
    }
    return sum;
}

int64_t TestScore(const GradeFile &grade, int test) {
    int64_t score = 0;
    // test counts from 0, unlike the numbers in the lists of tests, and must lie within every row,
    // as the index is not checked.
    for (const auto &row : grade.Scores) score += row[test];
    return score;
}

std::vector<int> TestMaterialFaults(const GradeFile &grade) {
    std::vector<int> tests;
    for (int t = 0; t < grade.Tests; ++t)
        for (int r = 0; r < grade.Rows; ++r)
            if (IsTestMaterialFault(Classify(grade.Messages[r][t]))) {
                // One faulty row is enough; leaving the inner loop lists each test once, in rising
                // order and counted from 1.
                tests.push_back(t + 1);
                break;
            }
    return tests;
}

}  // namespace report
