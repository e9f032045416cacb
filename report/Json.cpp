/*
 * Writes the contest's result as one JSON document straight to the stream: the tasks, then the
 * contestants with their results in each task, then a flat list of the results that could not be
 * read. WriteJson first builds an index from directory to row for each task, and both later parts
 * look contestants up in it, since a standing holds no pointer to its rows. The writers below it
 * nest as the document does, from task result to test to row. Text from the data goes through
 * JsonString, which adds the quotes; numbers are written as they are.
 */
#include "report/Json.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "report/DisplayText.h"
#include "report/Messages.h"
#include "report/RunMarks.h"

namespace report {

namespace {

// Each task's rows by directory, for looking a contestant up in every task.
using RowsByDirectory = std::map<std::string, const Contestant *>;

// Every task's index, so that a contestant missing from a task is seen as such.
std::vector<RowsByDirectory> IndexRows(const std::vector<TaskTable> &tasks) {
    // The pointers lead into the rows of tasks, so the index holds only while tasks lives
    // unchanged; WriteJson keeps it for a single call. Of two rows with the same directory,
    // emplace keeps the first.
    std::vector<RowsByDirectory> index(tasks.size());
    for (std::size_t t = 0; t < tasks.size(); ++t)
        for (const Contestant &c : tasks[t].Rows) index[t].emplace(c.Directory, &c);
    return index;
}

// A row of maximum scores as a JSON array of numbers.
std::string IntArray(const std::vector<int> &values) {
    // The values 10 and 5 give [10,5]; no values give [].
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text + "]";
}

// One task's object: its name, shape and maximum scores (null without a
// contest file, where they are not known).
void WriteTask(std::ostream &out, const TaskTable &task) {
    const auto [tests, rows] = TaskShape(task);
    out << "{\"name\":" << JsonString(DisplayName(task.Name)) << ",\"tests\":" << tests << ",\"rows\":" << rows
        << ",\"max_scores\":";
    if (!task.Section) {
        out << "null}";
        return;
    }
    // A list of lists in the order of MaxScores: two rows of 5, 5 and 10, 10 give [[5,5],[10,10]].
    out << '[';
    for (std::size_t r = 0; r < task.Section->MaxScores.size(); ++r)
        out << (r ? "," : "") << IntArray(task.Section->MaxScores[r]);
    out << "]}";
}

// One test of a grade file read: its score, time, the run's mark from its
// record (null for none) and rows.
void WriteTest(std::ostream &out, const GradeFile &grade, const std::string &runMarks, int t) {
    // Run marks count tests from 1, while times, scores and messages are indexed from 0.
    const std::string run = RunMarkName(RunMarkOf(runMarks, t + 1));
    const int32_t ticks = grade.Times[t];
    bool material = false;
    // The rows are gathered in a string first because test_material stands before them in the
    // output, yet is known only after each row has been classified; one faulty row is enough to
    // set it.
    std::string rows = "[";
    for (int r = 0; r < grade.Rows; ++r) {
        const Verdict verdict = Classify(grade.Messages[r][t]);
        material = material || IsTestMaterialFault(verdict);
        rows += std::string(r ? "," : "") + "{\"row\":" + std::to_string(r + 1) +
                ",\"score\":" + std::to_string(grade.Scores[r][t]) + ",\"verdict\":\"" +
                std::string(Info(verdict).CsvName) + "\",\"message\":" + JsonString(DecodeMessage(grade.Messages[r][t])) +
                "}";
    }
    // The raw ticks are written even where they are no measured time; seconds is null for a
    // negative value and for MarkedTime, so that neither is taken for a duration.
    out << "{\"test\":" << t + 1 << ",\"score\":" << TestScore(grade, t) << ",\"ticks\":" << ticks
        << ",\"seconds\":" << (ticks >= 0 && ticks != MarkedTime ? Seconds(ticks) : "null")
        << ",\"test_material\":" << (material ? "true" : "false")
        << ",\"run\":" << (run.empty() ? "null" : "\"" + run + "\"") << ",\"rows\":" << rows << "]}";
}

// A contestant's result in one task: read, or the reason it was not.
void WriteTaskResult(std::ostream &out, const TaskTable &task, const Contestant *row) {
    out << "{\"task\":" << JsonString(DisplayName(task.Name));
    // A missing row and an unread grade file give the same keys as a result that was read, with
    // nulls and an empty tests array, so a reader of the document need not test for absent keys.
    if (!row || !row->Grade) {
        out << ",\"read\":false,\"rank\":null,\"total\":null,\"reason\":"
            << JsonString(DisplayName(row ? row->Error : "no row for this task")) << ",\"tests\":[]}";
        return;
    }
    out << ",\"read\":true,\"rank\":" << row->Rank << ",\"total\":" << row->Total << ",\"reason\":null,\"tests\":[";
    for (int t = 0; t < row->Grade->Tests; ++t) {
        if (t) out << ',';
        WriteTest(out, *row->Grade, row->RunMarks, t);
    }
    out << "]}";
}

}  // namespace

// The surrounding quotes belong to the result, so callers add none.
std::string JsonString(const std::string &utf8) {
    std::string text = "\"";
    for (char c : utf8) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, pass for
        // one below 0x20 and break UTF-8 letters into escapes.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

void WriteJson(std::ostream &out, const std::vector<TaskTable> &tasks, const std::vector<Standing> &standings) {
    const std::vector<RowsByDirectory> index = IndexRows(tasks);
    out << "{\"format\":\"contest-results\",\"version\":1,\n\"tasks\":[";
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        out << (t ? ",\n" : "\n");
        WriteTask(out, tasks[t]);
    }
    out << "],\n\"contestants\":[";
    for (std::size_t i = 0; i < standings.size(); ++i) {
        const Standing &s = standings[i];
        // Rank 0 stands for no rank and is written as null.
        out << (i ? ",\n" : "\n") << "{\"name\":" << JsonString(DisplayName(s.Name))
            << ",\"directory\":" << JsonString(DisplayName(s.Directory)) << ",\"rank\":"
            << (s.Rank ? std::to_string(s.Rank) : "null") << ",\"total\":" << s.Sum << ",\"failed\":" << s.Failed
            << ",\"tasks\":[";
        // Each contestant gets an entry for each task in the order of the tasks array above, also
        // where the task has no row for the directory.
        for (std::size_t t = 0; t < tasks.size(); ++t) {
            if (t) out << ',';
            const auto found = index[t].find(s.Directory);
            WriteTaskResult(out, tasks[t], found == index[t].end() ? nullptr : found->second);
        }
        out << "]}";
    }
    out << "],\n\"failed_runs\":[";
    // Results that were read are skipped, so the loop indexes cannot tell which entry is the first
    // one written and needs no comma.
    bool first = true;
    for (const Standing &s : standings)
        for (std::size_t t = 0; t < tasks.size(); ++t) {
            const auto found = index[t].find(s.Directory);
            // This is the opposite of the test in WriteTaskResult, so the list holds just the
            // results given there as not read; the two must change together.
            if (found != index[t].end() && found->second->Grade) continue;
            out << (first ? "\n" : ",\n") << "{\"contestant\":" << JsonString(DisplayName(s.Name))
                << ",\"directory\":" << JsonString(DisplayName(s.Directory)) << ",\"task\":"
                << JsonString(DisplayName(tasks[t].Name)) << ",\"reason\":"
                << JsonString(DisplayName(found == index[t].end() ? "no row for this task" : found->second->Error))
                << '}';
            first = false;
        }
    out << "]}\n";
}

}  // namespace report
