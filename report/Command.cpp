#include "report/Command.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "report/Contestants.h"
#include "report/Messages.h"
#include "report/Output.h"

namespace report {

namespace fs = std::filesystem;

namespace {

const char Usage[] =
    "usage: grade-report TASK [--csv FILE] DIR...\n"
    "       grade-report TASK --text DIR\n"
    "Reads TASK.grd in each contestant directory DIR and prints the results table\n"
    "(--csv also writes it to FILE as CSV); --text prints one grade file decoded.\n";

struct Options {
    std::string Task;
    std::vector<std::string> Directories;
    std::optional<std::string> Csv;
    std::optional<std::string> Text;
    bool Help = false;
};

// Fills options; returns the complaint of a usage error, or an empty text.
std::string ParseArguments(const std::vector<std::string> &arguments, Options &options) {
    std::vector<std::string> operands;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (optionsEnd || argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "-h" || argument == "--help") {
            options.Help = true;
        } else if (argument == "--csv" || argument == "--text") {
            if (i + 1 == arguments.size()) return argument + " needs a value";
            std::optional<std::string> &value = argument == "--csv" ? options.Csv : options.Text;
            if (value) return argument + " given twice";
            value = arguments[++i];
            if (value->empty()) return argument + " needs a value";
        } else {
            return "unknown option " + argument;
        }
    }
    if (options.Help) return "";
    if (operands.empty()) return "no TASK given";
    options.Task = operands.front();
    operands.erase(operands.begin());
    if (options.Task.empty()) return "TASK is empty";
    if (options.Task.find('/') != std::string::npos || options.Task.find('\0') != std::string::npos)
        return "TASK is a task name such as ABC, not a path";
    options.Directories = operands;
    if (options.Text) {
        if (options.Csv) return "--text and --csv do not go together";
        if (!options.Directories.empty()) return "--text takes one directory and no others";
    } else if (options.Directories.empty()) {
        return "no contestant directory given";
    }
    return "";
}

// The report never writes into a contestant's directory: a CSV file there
// could even replace a grade file. The file's folder is checked as named and,
// when the name is a symbolic link, where the link leads.
std::string CsvPlaceComplaint(const std::string &csv, const std::vector<std::string> &directories) {
    std::error_code ignored;
    const fs::path folders[] = {fs::absolute(csv, ignored).parent_path(),
                                fs::weakly_canonical(fs::absolute(csv, ignored), ignored).parent_path()};
    for (const std::string &directory : directories)
        for (const fs::path &folder : folders)
            if (fs::equivalent(folder, directory, ignored))
                return "--csv " + csv + " lies in the contestant directory " + directory + "; choose another place";
    return "";
}

int Fail(std::ostream &err, const std::string &complaint, int status) {
    err << "grade-report: " << complaint << '\n';
    return status;
}

int FinishOutput(std::ostream &out, std::ostream &err, int status) {
    out.flush();
    if (!out) return Fail(err, "standard output cannot be written", ExitUsage);
    return status;
}

int ShowText(const Options &options, std::ostream &out, std::ostream &err) {
    Contestant contestant = ReadContestant(*options.Text, options.Task);
    if (!contestant.Grade) {
        out << DisplayName(contestant.Name) << ": not read: " << DisplayName(contestant.Error) << '\n';
        return FinishOutput(out, err, ExitSomeNotRead);
    }
    WriteText(out, *contestant.Grade);
    return FinishOutput(out, err, ExitAllRead);
}

}  // namespace

int RunReport(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err) {
    Options options;
    std::string complaint = ParseArguments(arguments, options);
    if (options.Help) {
        out << Usage;
        return FinishOutput(out, err, ExitAllRead);
    }
    if (!complaint.empty()) {
        err << "grade-report: " << complaint << '\n' << Usage;
        return ExitUsage;
    }
    if (options.Text) return ShowText(options, out, err);

    std::ofstream csv;
    if (options.Csv) {
        complaint = CsvPlaceComplaint(*options.Csv, options.Directories);
        if (!complaint.empty()) return Fail(err, complaint, ExitUsage);
        csv.open(*options.Csv, std::ios::binary | std::ios::trunc);
        if (!csv) return Fail(err, "--csv " + *options.Csv + " cannot be written", ExitUsage);
    }

    std::vector<Contestant> contestants;
    contestants.reserve(options.Directories.size());
    int status = ExitAllRead;
    for (const std::string &directory : options.Directories) {
        contestants.push_back(ReadContestant(directory, options.Task));
        if (!contestants.back().Grade) status = ExitSomeNotRead;
    }
    SortContestants(contestants);
    WriteTable(out, options.Task, contestants);
    if (options.Csv) {
        WriteCsv(csv, contestants);
        csv.close();
        if (!csv) return Fail(err, "--csv " + *options.Csv + " cannot be written", ExitUsage);
    }
    return FinishOutput(out, err, status);
}

}  // namespace report
