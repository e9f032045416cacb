// checker-rows: line r of the output against line r of the expected output,
// one score row each.
#include "kit/TaskKit.h"

#include "checker/Messages.h"

namespace {

using task_kit::Lines;

// Three rows of different maximum scores, so each row shows its own.
const task_kit::Task Rows{"checker-rows", {2, 3, 5}};

const std::string Expected = Lines({"1 2", "abc", "7"});

const std::string Correct = MessageCorrect;
const std::string Wrong = MessageWrong;
const std::string TooMany = MessageTooMany;
const std::string TooFew = MessageTooFew;
const std::string Missing = MessageLineMissing;

// The grade file of the one test: each row's message; a correct row scores
// its maximum.
std::vector<std::string> Grade(const std::string &first, const std::string &second, const std::string &third) {
    auto score = [](const std::string &message, const char *maximum) { return message == Correct ? maximum : "  0"; };
    return {score(first, "  2"), score(second, "  3"), score(third, "  5"),
            " 1.1 " + first,     " 1.2 " + second,     " 1.3 " + third,    "18 "};
}

const task_kit::Case Cases[] = {
    {"EveryLineRight", "", Expected, Expected, Grade(Correct, Correct, Correct)},
    {"EachLineOnItsOwn", "", Expected, Lines({"1 2", "abd", "7"}), Grade(Correct, Wrong, Correct)},
    {"BlanksWithinALine", "", Expected, Lines({" 1\t 2 ", "abc\x01", "\x0B" "7"}), Grade(Correct, Correct, Correct)},
    {"TheLastLineWithoutItsLineEnd", "", Expected, "1 2\r\nabc\r\n7", Grade(Correct, Correct, Correct)},
    {"ACrAloneEndsALine", "", Expected, "1 2\rabc\r7\r", Grade(Correct, Correct, Correct)},
    {"LinesAfterTheLastRowAreNotRead", "", Expected, Lines({"1 2", "abc", "7", "junk"}),
     Grade(Correct, Correct, Correct)},
    {"TheLastLineMissing", "", Expected, Lines({"1 2", "abc"}), Grade(Correct, Correct, Missing)},
    {"AnEmptyLineIsNotMissing", "", Expected, Lines({"1 2", "", "7"}), Grade(Correct, TooFew, Correct)},
    {"EmptyOutput", "", Expected, "", Grade(Missing, Missing, Missing)},
    {"0x1AEndsTheOutput", "", Expected, "1 2\r\nabc\x1A\r\n7\r\n", Grade(Correct, Correct, Missing)},
    // An LF alone ends a line as CR LF does, as Linux programs write them.
    {"AnLfAloneEndsALine", "", Expected, "1 2\nabc\r\n7\r\n", Grade(Correct, Correct, Correct)},
    {"LfLineEnds", "", Expected, "1 2\nabc\n7\n", Grade(Correct, Correct, Correct)},
    {"LfLineEndsInTheExpectedOutput", "", "1 2\nabc\n7\n", Expected, Grade(Correct, Correct, Correct)},
    {"LfLineEndsAndOneMissing", "", Expected, "1 2\nabc\n", Grade(Correct, Correct, Missing)},
    {"AnEmptyLineEndedByAnLf", "", Expected, "1 2\n\n7\n", Grade(Correct, TooFew, Correct)},
    {"AnLfThenACrAreTwoLineEnds", "", Expected, "1 2\n\rabc\r\n7\r\n", Grade(Correct, TooFew, Wrong)},
    {"ABlankBeforeAnLf", "", Expected, "1 2 \nabc\t\n7", Grade(Correct, Correct, Correct)},
    {"AByteOrderMarkBeforeTheOutput", "", Expected, "\xEF\xBB\xBF" + Expected, Grade(Correct, Correct, Correct)},
    {"AByteOrderMarkAloneIsAnEmptyOutput", "", Expected, "\xEF\xBB\xBF", Grade(Missing, Missing, Missing)},
    {"AByteOrderMarkOnTheSecondLine", "", Expected, "1 2\n\xEF\xBB\xBF" "abc\n7\n", Grade(Correct, Wrong, Correct)},
    {"TokensDoNotMoveBetweenLines", "", Expected, Lines({"1", "2 abc", "7"}), Grade(TooFew, Wrong, Correct)},
    {"OneTokenMoreOnALine", "", Expected, Lines({"1 2 3", "abc", "7"}), Grade(TooMany, Correct, Correct)},
    {"ALongLine", "", Lines({"1 2", std::string(1000, 'q'), "7"}), Lines({"1 2", std::string(1000, 'q'), "7"}),
     Grade(Correct, Correct, Correct)},
    // An expected output of fewer lines than rows: its missing line has no token.
    {"AnExpectedLineMissingAndAnEmptyLineGiven", "", Lines({"1 2", "abc"}), Lines({"1 2", "abc", ""}),
     Grade(Correct, Correct, Correct)},
    {"AnExpectedLineMissingAndATokenGiven", "", Lines({"1 2", "abc"}), Expected, Grade(Correct, Correct, TooMany)},
};

TASK_TABLE(Rows, Cases);

// A task of one row: only the first line is judged.
const task_kit::Task OneRow{"checker-rows", {4}};

const task_kit::Case OneRowCases[] = {
    {"TheFirstLineRight", "", Expected, Lines({"1 2", "xyz"}), {"  4", " 1.1 HELYES", "18 "}},
    {"TheFirstLineWrong", "", Expected, Lines({"2 1", "abc", "7"}), {"  0", " 1.1 " + Wrong, "18 "}},
};

TASK_TABLE(OneRow, OneRowCases);

// The settings file refuses extra lines: a token after the last row's line
// costs that row (and only a row that was right gets "more than expected");
// empty lines and blanks after it are no extra line.
const task_kit::Task NoExtraLines{"checker-rows", {2, 3, 5}, "ABC", "ignore-extra-lines no\n"};

const task_kit::Case NoExtraLinesCases[] = {
    {"NothingAfterTheLastRow", "", Expected, Expected, Grade(Correct, Correct, Correct)},
    {"EmptyLinesAndBlanksAfterTheLastRow", "", Expected, Expected + "\r\n \n\t\r\n", Grade(Correct, Correct, Correct)},
    {"ALineAfterTheLastRow", "", Expected, Lines({"1 2", "abc", "7", "junk"}), Grade(Correct, Correct, TooMany)},
    {"ALineAfterALinuxLastRow", "", Expected, "1 2\nabc\n7\n\njunk\n", Grade(Correct, Correct, TooMany)},
    {"ALineAfterAWrongLastRow", "", Expected, Lines({"1 2", "abc", "8", "junk"}), Grade(Correct, Correct, Wrong)},
    {"TheLastRowMissing", "", Expected, Lines({"1 2", "abc"}), Grade(Correct, Correct, Missing)},
    {"AfterTheTextEnd", "", Expected, Expected + "\x1A" "junk", Grade(Correct, Correct, Correct)},
};

TASK_TABLE(NoExtraLines, NoExtraLinesCases);

// Rows compare their letters without case when the settings say so; extra
// lines stay ignored unless they say otherwise.
const task_kit::Task AnyCase{"checker-rows", {2, 3, 5}, "ABC", "case-insensitive yes\nignore-extra-lines yes\n"};

const task_kit::Case AnyCaseCases[] = {
    {"ALineInAnotherCase", "", Expected, Lines({"1 2", "ABC", "7", "junk"}), Grade(Correct, Correct, Correct)},
    {"ALineInAnotherCaseThatDiffers", "", Expected, Lines({"1 2", "ABD", "7"}), Grade(Correct, Wrong, Correct)},
};

TASK_TABLE(AnyCase, AnyCaseCases);

}  // namespace
