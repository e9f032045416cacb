// What the shared entry decides before a judgment is called, the same for
// every stock program as for checker: a test over the time limit and a test
// without the contestant's output get the entry's messages in row 1 and
// are not judged.
#include "kit/TaskKit.h"

namespace {

using task_kit::Lines;

const task_kit::Task TokensEntry{"checker-tokens", {5}};
const task_kit::Task RealsEntry{"checker-reals", {5}};
const task_kit::Task RowsEntry{"checker-rows", {5, 6}};

const std::string OverTime = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
const std::string NoOutput = "HIBA: Nincs output \xE1llom\xE1ny";

// A right answer that is not judged.
const std::string Answer = Lines({"1", "2"});

const task_kit::Case OneRowCases[] = {
    {"OverTheTimeLimit", "", Answer, Answer, {"  0", " 1.1 " + OverTime, "183 "}, 0, 183},
    {"AtTheTimeLimit", "", Answer, Answer, {"  5", " 1.1 HELYES", "182 "}, 0, 182},
    {"NoOutputFile", "", Answer, std::nullopt, {"  0", " 1.1 " + NoOutput, "18 "}},
};

const task_kit::Case TwoRowCases[] = {
    {"OverTheTimeLimit", "", Answer, Answer, {"  0", "  0", " 1.1 " + OverTime, " 1.2 ", "183 "}, 0, 183},
    {"AtTheTimeLimit", "", Answer, Answer, {"  5", "  6", " 1.1 HELYES", " 1.2 HELYES", "182 "}, 0, 182},
    {"NoOutputFile", "", Answer, std::nullopt, {"  0", "  0", " 1.1 " + NoOutput, " 1.2 ", "18 "}},
};

TASK_TABLE(TokensEntry, OneRowCases);
TASK_TABLE(RealsEntry, OneRowCases);
TASK_TABLE(RowsEntry, TwoRowCases);

}  // namespace
