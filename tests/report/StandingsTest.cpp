// The standings across several tasks (ranks shared on ties, failed runs,
// contestants of whom nothing was read) and grade-report given several
// tasks: every table, then the standings; --json and --html, their places,
// and names made safe in each.
#include <gtest/gtest.h>

#include <filesystem>

#include "ReportTestSupport.h"
#include "report/Html.h"
#include "report/Json.h"
#include "report/Report.h"
#include "report/Standings.h"

namespace {

namespace fs = std::filesystem;
using namespace report_test;

const fs::path Examples = EXAMPLES_DIR;
// The directory names below expected/ serve also as the contestants' names in the tables. The
// expected headers count eight of them, so a name added here changes the standings text, the
// counts and perhaps the ranks below.
const char *const ExampleNames[] = {"correct",  "format_error", "missing_output", "missing_program",
                                    "repeated", "time_limit",   "too_many",       "wrong_set"};
const char *const ExampleTasks[] = {"ABC", "SZAVAK", "KERULET", "STAT"};

// Each example contestant's expected grade files, as its directory.
std::vector<std::string> PlaceAllExamples(const TempDir &dir) {
    // The paths come back in the order of ExampleNames, one for each contestant and not one for
    // each file, since the report takes directories and finds the grade file of each task in them.
    std::vector<std::string> directories;
    for (const char *name : ExampleNames) {
        for (const char *task : ExampleTasks)
            dir.Put(std::string(name) + "/" + task + ".grd",
                    ReadBytes((Examples / "expected" / name / (std::string(task) + ".grd")).string()));
        directories.push_back(dir.Path(name));
    }
    return directories;
}

// A row of one task: read with a total, or not read.
report::Contestant Row(const std::string &name, std::optional<int64_t> total) {
    report::Contestant row;
    row.Directory = "/c/" + name;
    row.Name = name;
    // This asks whether a total was given, not whether it is above zero: Row("ann", 0) is a read
    // row that shows 0, while std::nullopt makes a row that shows "-" and counts as failed.
    if (total) {
        // The grade file has no contents; its presence marks the row as read, and the sums the
        // tests expect come from Total.
        row.Grade = report::GradeFile{};
        row.Total = *total;
    } else {
        row.Error = "no grade file ABC.grd";
    }
    return row;
}

// ann has 5+0, bob 3+2 and cy 5 from the one task that was read, so all three share rank 1. dan
// follows with rank 4, because three stand ahead of him. eve, with nothing read, gets no rank and
// comes last.
TEST(Standings, RanksBySumSharingTiesAndCountsFailedTasks) {
    std::vector<report::TaskTable> tasks(2);
    tasks[0].Name = "ABC";
    tasks[0].Rows = {Row("ann", 5), Row("bob", 3), Row("cy", std::nullopt), Row("dan", 2), Row("eve", std::nullopt)};
    tasks[1].Name = "XYZ";
    // eve is fifth in the first task and fourth here, so the rows of two tasks have to be paired
    // by contestant and not by position. dan's absent row must count as failed, just as cy's
    // unread one does in ABC.
    tasks[1].Rows = {Row("ann", 0), Row("bob", 2), Row("cy", 5), Row("eve", std::nullopt)};  // dan has no row
    const std::vector<report::Standing> standings = report::MakeStandings(tasks);
    std::ostringstream out;
    report::WriteStandings(out, tasks, standings);
    EXPECT_EQ(out.str(),
              "Standings: 5 contestants, 2 tasks\n"
              "\n"
              "rank contestant  ABC  XYZ  total  failed\n"
              "   1 ann           5    0      5       0\n"
              "   1 bob           3    2      5       0\n"
              "   1 cy            -    5      5       1\n"
              "   4 dan           2    -      2       1\n"
              "     eve           -    -      0       2\n"
              "\n"
              "(- : the task's run failed or its grade file was not read; failed: how many such tasks)\n");
    // The same standings as CSV: a byte order mark first, semicolons between fields and CRLF line
    // ends. An unread task is an empty field here, not "-", and eve's line starts with a semicolon
    // because her rank is empty too.
    std::ostringstream csv;
    report::WriteStandingsCsv(csv, tasks, standings, report::HungarianCsv);
    EXPECT_EQ(csv.str(),
              "\xEF\xBB\xBFrank;contestant;ABC;XYZ;total;failed\r\n"
              "1;ann;5;0;5;0\r\n"
              "1;bob;3;2;5;0\r\n"
              "1;cy;;5;5;1\r\n"
              "4;dan;2;;2;1\r\n"
              ";eve;;;0;2\r\n");
}

// Text made safe for each document, table of cases.
struct EscapeCase {
    const char *Name;
    std::string Text, Json, Html;
};
// GoogleTest calls this when it prints a parameter, so a failure shows the case's name instead of
// the struct's raw bytes.
void PrintTo(const EscapeCase &c, std::ostream *out) { *out << c.Name; }
class Escapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, InJsonAndHtml) {
    EXPECT_EQ(report::JsonString(GetParam().Text), GetParam().Json);
    EXPECT_EQ(report::HtmlText(GetParam().Text), GetParam().Html);
}

const EscapeCase EscapeCases[] = {
    {"Plain", "alice", "\"alice\"", "alice"},
    {"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\"", "a&quot;b\\c"},
    {"Markup", "<b>&'x'</b>", "\"<b>&'x'</b>\"", "&lt;b&gt;&amp;&#39;x&#39;&lt;/b&gt;"},
    {"ControlBytes", std::string("a\x01\tb", 4), "\"a\\u0001\\u0009b\"", std::string("a\x01\tb", 4)},
    {"Utf8Kept", "Kov\xC3\xA1" "cs", "\"Kov\xC3\xA1" "cs\"", "Kov\xC3\xA1" "cs"},
};
INSTANTIATE_TEST_SUITE_P(Standings, Escapes, ::testing::ValuesIn(EscapeCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Contestants are given in alphabetical order but must come out by total: correct has 3+10+10+40 =
// 63. time_limit and too_many both reach 45 and share rank 3, so format_error gets rank 5. A total
// of 0 in a task, as missing_program has in ABC, is not a failed run.
TEST(SeveralTasks, EachTableThenTheStandings) {
    TempDir dir;
    std::vector<std::string> arguments = {"ABC,SZAVAK,KERULET,STAT", "--contest",
                                          (Examples / "tests" / "verseny.dat").string()};
    for (const std::string &d : PlaceAllExamples(dir)) arguments.push_back(d);
    const Result result = Report(arguments);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const std::size_t abc = result.Out.find("Task ABC: 8 contestants, 3 tests\n");
    const std::size_t stat = result.Out.find("Task STAT: 8 contestants, 3 tests\n");
    const std::size_t standings = result.Out.find(
        "\nStandings: 8 contestants, 4 tasks\n"
        "\n"
        "rank contestant       ABC  SZAVAK  KERULET  STAT  total  failed\n"
        "   1 correct            3      10       10    40     63       0\n"
        "   2 missing_program    0       7        0    40     47       0\n"
        "   3 time_limit         2       7        6    30     45       0\n"
        "   3 too_many           1       5        4    35     45       0\n"
        "   5 format_error       1       5        4    33     43       0\n"
        "   6 repeated           1       3        6    25     35       0\n"
        "   7 missing_output     2       5        6    20     33       0\n"
        "   8 wrong_set          0       0        0    19     19       0\n");
    // npos is the largest size_t, so a missing ABC or STAT header makes one of the comparisons
    // below fail by itself. Missing standings would let the last one pass, hence the check here
    // first.
    ASSERT_NE(standings, std::string::npos) << result.Out;
    EXPECT_LT(abc, stat);
    EXPECT_LT(stat, standings);
    // The STAT table shows every row's verdict, and SZAVAK marks the test
    // whose time file was missing as the organiser's.
    EXPECT_NE(result.Out.find("   1 correct         +++ +++ +++     40     3.30\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("(test 2: test material, the organiser's)"), std::string::npos) << result.Out;
}

TEST(SeveralTasks, JsonAndHtmlAreWritten) {
    TempDir dir;
    // The two options are spelled differently on purpose of coverage: --json takes its file as the
    // next argument, --html after an equals sign.
    std::vector<std::string> arguments = {"ABC,STAT", "--contest", (Examples / "tests" / "verseny.dat").string(),
                                          "--json", dir.Path("r.json"), "--html=" + dir.Path("r.html")};
    for (const std::string &d : PlaceAllExamples(dir)) arguments.push_back(d);
    // This directory is never made. Its rows fail in both tasks, which turns the exit status into
    // 1, yet both documents must still be written.
    arguments.push_back(dir.Path("nobody"));
    const Result result = Report(arguments);
    EXPECT_EQ(result.Status, 1) << result.Err;
    const std::string json = ReadBytes(dir.Path("r.json"));
    // rfind with position 0 can match at the start alone, so this checks how the document begins.
    // max_scores holds one list for each row with one number for each test: ABC has 1 row of 3,
    // and STAT's lists add up to 8+12+20 = 40, the total of "correct".
    EXPECT_EQ(json.rfind("{\"format\":\"contest-results\",\"version\":1,\n\"tasks\":[\n"
                         "{\"name\":\"ABC\",\"tests\":3,\"rows\":1,\"max_scores\":[[1,1,1]]},\n"
                         "{\"name\":\"STAT\",\"tests\":3,\"rows\":3,\"max_scores\":[[2,2,4],[3,3,6],[5,5,10]]}],\n",
                         0),
              0u)
        << json;
    // The path is compared as it stands, so the temporary directory's path must hold no character
    // that JSON escapes.
    EXPECT_NE(json.find("\n{\"contestant\":\"nobody\",\"directory\":\"" + dir.Path("nobody") +
                        "\",\"task\":\"ABC\",\"reason\":\"no such directory\"}"),
              std::string::npos)
        << json;
    const std::string html = ReadBytes(dir.Path("r.html"));
    EXPECT_NE(html.find("<tr><td>1</td><td class=\"name\">correct</td><td>3</td><td>40</td><td>43</td><td>0</td></tr>"),
              std::string::npos)
        << html;
    // Nothing was read for this contestant: the rank cell is empty, both tasks show "-", the sum
    // is 0 and two tasks count as failed.
    EXPECT_NE(html.find("<tr><td></td><td class=\"name\">nobody</td><td>-</td><td>-</td><td>0</td><td>2</td></tr>"),
              std::string::npos)
        << html;
}

TEST(SeveralTasks, HtmlShowsNamesAsText) {
    TempDir dir;
    const std::string grade = ReadBytes((Examples / "expected" / "correct" / "ABC.grd").string());
    const std::string sly = dir.Contestant("<b>x&y\"z'", grade);
    const Result result = Report({"ABC", "--html", dir.Path("r.html"), sly});
    EXPECT_EQ(result.Status, 0) << result.Err;
    const std::string html = ReadBytes(dir.Path("r.html"));
    // The whole page is searched, so a <b> tag in the page's own markup would fail this test as
    // well as an unescaped name.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;x&amp;y&quot;z&#39;"), std::string::npos) << html;
}

// The command line of several tasks and of the documents.
struct SeveralCase {
    const char *Name;
    std::vector<std::string> Arguments;  // "{dir}" stands for the temporary directory
    std::string Complaint;
};
void PrintTo(const SeveralCase &c, std::ostream *out) { *out << c.Name; }
class SeveralRefusals : public ::testing::TestWithParam<SeveralCase> {};

TEST_P(SeveralRefusals, ExitWithTwo) {
    TempDir dir;
    const std::string grade = ReadBytes((Examples / "expected" / "correct" / "ABC.grd").string());
    // alice has a readable grade file, so a refusal comes from the arguments and not from a
    // contestant who can't be read.
    dir.Contestant("alice", grade);
    std::vector<std::string> arguments;
    for (std::string argument : GetParam().Arguments) {
        // The argument is a copy because it is changed here; 5 is the length of "{dir}", and just
        // the first one in an argument is replaced. "{dir}alice" has no slash of its own, so
        // Path("") has to end in one.
        if (std::size_t at = argument.find("{dir}"); at != std::string::npos) argument.replace(at, 5, dir.Path(""));
        arguments.push_back(argument);
    }
    const Result result = Report(arguments);
    // Status 2 is for a command line that is refused, apart from the 1 of a report that ran but
    // could not read some contestant.
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find(GetParam().Complaint), std::string::npos) << result.Err;
    // This matters for JsonInAContestant, which names that very file: the refusal must come before
    // anything is written there. In the other cases it holds anyway.
    EXPECT_FALSE(fs::exists(dir.Path("alice/r.json")));
}

// Complaints are searched for as parts of standard error, so some rows give just the stretch that
// identifies the refusal, such as the --csv text up to its semicolon.
const SeveralCase SeveralCases[] = {
    {"TaskTwice", {"ABC,ABC", "{dir}alice"}, "grade-report: the task ABC is named twice\n"},
    {"EmptyTaskName", {"ABC,", "{dir}alice"}, "grade-report: TASK holds an empty task name\n"},
    {"CsvOfSeveral", {"ABC,XYZ", "--csv", "{dir}r.csv", "{dir}alice"}, "grade-report: --csv takes one task;"},
    {"JsonInAContestant", {"ABC", "--json", "{dir}alice/r.json", "{dir}alice"},
     "r.json lies in the contestant directory"},
    {"HtmlIsADirectory", {"ABC", "--html", "{dir}alice", "{dir}alice"}, "is a directory; choose a file"},
    {"JsonWithText", {"ABC", "--json", "{dir}r.json", "--text", "{dir}alice"},
     "grade-report: --text and --json or --html do not go together\n"},
};
INSTANTIATE_TEST_SUITE_P(SeveralTasks, SeveralRefusals, ::testing::ValuesIn(SeveralCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(SeveralTasks, HelpNamesTheLegendByRows) {
    const Result result = Report({"--help"});
    EXPECT_NE(result.Out.find("Verdicts (one character for each score row of a test, in row order):\n"),
              std::string::npos)
        << result.Out;
    EXPECT_NE(result.Out.find("grade-report TASK,TASK... [--contest FILE] [--json FILE] [--html FILE] DIR..."),
              std::string::npos);
}

TEST(SeveralTasks, HeaderCountsTheContestFilesTestsWhenNothingWasRead) {
    TempDir dir;
    const Result result =
        Report({"ABC", "--contest", (Examples / "tests" / "verseny.dat").string(), dir.Path("nobody")});
    // With no grade file to count tests from, the 3 must come from the contest file. Just the
    // first line is compared, which also fixes the singular forms "1 contestant" and "1 grade
    // file".
    EXPECT_EQ(result.Out.substr(0, result.Out.find('\n')), "Task ABC: 1 contestant, 3 tests, 1 grade file not read");
}

}  // namespace
