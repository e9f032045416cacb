// Support for the report's in-process tests: a throw-away directory of
// contestants, whole-file reading, and one run of the command line with
// what it printed.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/Command.h"

namespace report_test {

// A directory made with mkdtemp, removed with all it holds. It is open to
// every user (0755), so that a case run as an unprivileged user reaches it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "grade-report-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        std::filesystem::permissions(root_, std::filesystem::perms(0755));
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    std::string Path(const std::string &relative) const { return (root_ / relative).string(); }
    // A contestant directory holding one file (a grade file, by default).
    std::string Contestant(const std::string &name, const std::string &bytes, const std::string &file = "ABC.grd") const {
        Put(name + "/" + file, bytes);
        return Path(name);
    }
    // A file of the directory with its folders, holding bytes.
    void Put(const std::string &relative, const std::string &bytes) const {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path root_;
};

// A whole file's bytes ("" for a file that cannot be read).
inline std::string ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Every name in a directory: a file left behind under any name shows.
inline std::set<std::string> NamesIn(const std::string &directory) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// What one run of the report gave: its exit status and what it printed.
// TimedOut is set only by a run in a child process that had to be killed.
struct Result {
    int Status = -1;
    std::string Out;
    std::string Err;
    bool TimedOut = false;
};

// The report's command line run in this process.
inline Result Report(const std::vector<std::string> &arguments) {
    std::ostringstream out, err;
    Result result;
    result.Status = report::RunReport(arguments, out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

}  // namespace report_test
