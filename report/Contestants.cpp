#include "report/Contestants.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace report {

namespace fs = std::filesystem;

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string FileNameOf(const std::string &path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the file through the streaming parser, a block at a time, and stops
// as soon as the parser has found a fault: memory stays the same whatever the
// file's size.
std::optional<GradeFile> ReadGradeFile(const std::string &path, std::string &error) {
    const std::string name = FileNameOf(path);
    std::error_code status;
    if (!fs::is_regular_file(path, status)) {
        error = name + " is not a regular file";
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = name + " cannot be opened: " + std::strerror(errno);
        return std::nullopt;
    }
    GradeParser parser;
    std::array<char, 4096> block;
    bool more = true;
    while (more) {
        std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        if (got < block.size() && std::ferror(file.get())) {
            error = name + " cannot be read: " + std::strerror(errno);
            return std::nullopt;
        }
        more = parser.Feed(std::string_view(block.data(), got)) && got == block.size();
    }
    std::optional<GradeFile> grade = parser.Finish();
    if (!grade) error = name + " " + parser.Error();
    return grade;
}

int64_t TotalScore(const GradeFile &grade) {
    int64_t total = 0;
    for (const auto &row : grade.Scores)
        for (int score : row) total += score;
    return total;
}

}  // namespace

std::string ContestantName(const std::string &directory) {
    std::string path = directory;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string name = FileNameOf(path);
    if (name.empty() || name == "." || name == "..") {
        std::error_code ignored;
        std::string resolved = fs::weakly_canonical(fs::absolute(path, ignored), ignored).filename().string();
        if (!resolved.empty()) return resolved;
        return path;
    }
    return name;
}

std::string FindGradeFile(const std::string &directory, const std::string &task, std::string &error) {
    const std::string wanted = task + ".grd";
    const fs::path dir(directory);
    std::error_code status;
    if (fs::symlink_status(dir / wanted, status).type() != fs::file_type::not_found && !status)
        return (dir / wanted).string();
    std::string best;
    std::error_code listing;
    for (fs::directory_iterator it(dir, listing), end; !listing && it != end; it.increment(listing)) {
        std::string candidate = it->path().filename().string();
        if (EqualIgnoringAsciiCase(candidate, wanted) && (best.empty() || candidate < best)) best = candidate;
    }
    if (listing) {
        error = "the directory cannot be listed: " + listing.message();
        return "";
    }
    return best.empty() ? "" : (dir / best).string();
}

Contestant ReadContestant(const std::string &directory, const std::string &task) {
    Contestant contestant;
    contestant.Directory = directory;
    contestant.Name = ContestantName(directory);
    std::error_code status;
    const fs::file_status dir = fs::status(directory, status);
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
    std::string error;
    const std::string path = FindGradeFile(directory, task, error);
    if (path.empty()) {
        contestant.Error = error.empty() ? "no grade file " + task + ".grd" : error;
        return contestant;
    }
    contestant.Grade = ReadGradeFile(path, contestant.Error);
    if (contestant.Grade) contestant.Total = TotalScore(*contestant.Grade);
    return contestant;
}

void SortContestants(std::vector<Contestant> &contestants) {
    std::stable_sort(contestants.begin(), contestants.end(), [](const Contestant &a, const Contestant &b) {
        const bool readA = a.Grade.has_value(), readB = b.Grade.has_value();
        if (readA != readB) return readA;
        if (readA && a.Total != b.Total) return a.Total > b.Total;
        return a.Name < b.Name;
    });
}

TimeSum SumTimes(const GradeFile &grade) {
    TimeSum sum;
    for (int32_t time : grade.Times)
        if (time >= 0) {
            sum.Any = true;
            sum.Ticks += time;
        }
    return sum;
}

int64_t TestScore(const GradeFile &grade, int test) {
    int64_t score = 0;
    for (const auto &row : grade.Scores) score += row[test];
    return score;
}

}  // namespace report
