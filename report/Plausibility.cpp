#include "report/Plausibility.h"

#include <algorithm>

#include "report/Messages.h"

namespace report {

namespace {

// "1 test", "3 tests".
std::string Plural(int n, const std::string &noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// "row 1 of test 2", from 0-based indices.
std::string Place(int row, int test) {
    return "row " + std::to_string(row + 1) + " of test " + std::to_string(test + 1);
}

// The grade file's counts against the contest file's section.
std::string CountFault(const GradeFile &grade, const ContestTask &task) {
    if (grade.Tests != task.Tests)
        return "wrong test count: " + Plural(grade.Tests, "test") + ", where the contest file gives " + task.Name +
               " " + Plural(task.Tests, "test");
    if (grade.Rows != task.Rows)
        return "wrong row count: " + Plural(grade.Rows, "row") + ", where the contest file gives " + task.Name + " " +
               Plural(task.Rows, "row");
    return "";
}

// Every score is 0 or what a correct test or row earns: the row's maximum
// from the contest file, or 1 (the set-of-numbers task scores 1 whatever the
// maximum). A negative maximum is earned as it stands, so with the contest
// file a score lies between the lesser of 0 and the maximum and the larger
// of 1 and the maximum; without it, only a negative score is refused.
std::string ScoreFault(const GradeFile &grade, const ContestTask *task) {
    for (int r = 0; r < grade.Rows; ++r)
        for (int t = 0; t < grade.Tests; ++t) {
            const int score = grade.Scores[r][t];
            const int maximum = task ? task->MaxScores[r][t] : 0;
            if (score < std::min(0, maximum))
                return "implausible score: " + std::to_string(score) + " in " + Place(r, t) +
                       (maximum < 0 ? ", where at least " + std::to_string(maximum) + " can be earned"
                                    : " (a checker's scores are never negative)");
            if (!task) continue;
            const int most = std::max(1, maximum);
            if (score > most)
                return "implausible score: " + std::to_string(score) + " in " + Place(r, t) + ", where at most " +
                       std::to_string(most) + " can be earned";
        }
    return "";
}

// A missing program file ends the run before any test: test 1's first
// message says so, every score is 0, every other message empty and every
// time -1.
std::string NoProgramFault(const GradeFile &grade) {
    if (grade.Rows == 0 || grade.Tests == 0 || Classify(grade.Messages[0][0]) != Verdict::NoProgram) return "";
    const std::string beside = " beside test 1's \"no program file\" (the checker judges nothing then)";
    for (int r = 0; r < grade.Rows; ++r)
        for (int t = 0; t < grade.Tests; ++t)
            if (grade.Scores[r][t] != 0)
                return "implausible score: " + std::to_string(grade.Scores[r][t]) + " in " + Place(r, t) + beside;
    for (int t = 0; t < grade.Tests; ++t)
        for (int r = 0; r < grade.Rows; ++r)
            if ((r != 0 || t != 0) && !grade.Messages[r][t].empty())
                return "implausible: a message in " + Place(r, t) + beside;
    for (int t = 0; t < grade.Tests; ++t)
        if (grade.Times[t] != -1)
            return "implausible: a time of test " + std::to_string(t + 1) + beside;
    return "";
}

}  // namespace

std::string ImplausibleContent(const GradeFile &grade, const ContestTask *task) {
    if (task)
        if (std::string fault = CountFault(grade, *task); !fault.empty()) return fault;
    if (std::string fault = ScoreFault(grade, task); !fault.empty()) return fault;
    return NoProgramFault(grade);
}

}  // namespace report
