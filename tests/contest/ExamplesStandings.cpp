// The standings of the example contest, with one more contestant whose ABC
// run fails (a time file cut short): on standard output, as standings.csv,
// as the JSON document (checked against results.schema.json) and as the
// HTML page (checked by tidy as HTML5, and loaded in headless Chromium,
// whose rendered document must hold every contestant's row with its totals;
// its screenshot is kept under the build directory's test-artifacts).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

#include "ExamplesFixture.h"
#include "JsonSchema.h"

using namespace contest_test;
namespace fs = std::filesystem;

namespace {

// The example contest graded once for every test of the suite.
class ExampleStandings : public ::testing::Test {
protected:
    // Runs once per suite, and SchemaCatches, which derives from this class, is a suite of its
    // own, so it grades its own contest. LayOutExamples must come first: it deletes and recreates
    // the contestants' directory, so a late planted before it would be lost.
    static void SetUpTestSuite() {
        contest_ = std::make_unique<ContestDir>();
        const ContestDir &c = *contest_;
        std::vector<std::string> arguments = LayOutExamples(c);
        c.PutWork("late", "ABC.exe", "");
        // The length is given because the bytes hold NULs: built from the bare literal, the string
        // would end after the first byte.
        c.PutWork("late", "ABC.st1", std::string("\x12\x00\x00", 3));
        c.PutWork("late", "ABC.ki1", CrLf({"1 2 3"}));
        fs::create_directories(c.Root() + "/results");
        const std::string results = c.Root() + "/results";
        // The task arguments stay in front, in the order LayOutExamples gave them, which is the
        // order of the columns in every form of the standings. The results directory lies outside
        // the contestants' directories, since grade-contest refuses one that lies inside them.
        arguments.insert(arguments.end(), {"-j4", "-C", c.Contestants(), "--csv=" + results,
                                           "--json=" + results + "/results.json", "--html=" + results + "/results.html"});
        ran_ = RunGradeContest(arguments);
    }
    // Ends the contest with its suite instead of at program exit, so the next suite on this
    // fixture starts with an empty pointer and a directory of its own.
    static void TearDownTestSuite() { contest_.reset(); }

    static std::string Results(const std::string &name) { return Read(contest_->Root() + "/results/" + name); }

    static std::unique_ptr<ContestDir> contest_;
    static Ran ran_;
};
std::unique_ptr<ContestDir> ExampleStandings::contest_;
Ran ExampleStandings::ran_;

// Standard output of a shell command, and its exit status.
std::string Capture(const std::string &command, int &status) {
    // The status is what pclose returns, a wait status and not the bare exit number: on Linux an
    // exit with 1 comes back as 256. Comparing it with 0 is therefore the one test callers make.
    // If popen fails, status is left as it was, which is why callers start it at -1. Standard
    // error is captured when the command itself redirects it.
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) output.append(block, got);
    status = pclose(pipe);
    return output;
}

// The rows of the page's standings table as the browser built them, each
// row's cell texts joined by '|'.
std::vector<std::string> StandingsRows(const std::string &dom) {
    // Starts from the table's id so that the tables of the single tasks are left out. When the id
    // is absent, the search from npos finds nothing either, and the check below returns no rows,
    // which the caller sees as a mismatch.
    const std::size_t start = dom.find("id=\"standings\"");
    const std::size_t end = dom.find("</table>", start);
    std::vector<std::string> rows;
    if (start == std::string::npos || end == std::string::npos) return rows;
    const std::string table = dom.substr(start, end - start);
    // Both patterns are non-greedy, or the first match would run to the last closing tag. The dot
    // matches no line break, so a row has to stand on one line. The cell pattern would match a
    // thead tag too, and is therefore applied to the inside of a row alone.
    const std::regex row("<tr>(.*?)</tr>"), cell("<t[dh][^>]*>(.*?)</t[dh]>");
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
        // A named copy, because the cell iterator keeps pointers into the string it searches; a
        // temporary would be gone before the loop reads it.
        const std::string cells = (*r)[1];
        std::string joined;
        for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c)
            joined += (joined.empty() ? "" : "|") + (*c)[1].str();
        rows.push_back(joined);
    }
    return rows;
}

// Contestants with equal totals share a rank and the following ranks are skipped: time_limit and
// too_many both have 45 and rank 3, so format_error comes as 5. A failed run shows as a dash, adds
// nothing to the total and counts in the last column, as with late's ABC.
const char *const ExpectedStandings =
    "Standings: 9 contestants, 4 tasks\n"
    "\n"
    "rank contestant       ABC  SZAVAK  KERULET  STAT  total  failed\n"
    "   1 correct            3      10       10    40     63       0\n"
    "   2 missing_program    0       7        0    40     47       0\n"
    "   3 time_limit         2       7        6    30     45       0\n"
    "   3 too_many           1       5        4    35     45       0\n"
    "   5 format_error       1       5        4    33     43       0\n"
    "   6 repeated           1       3        6    25     35       0\n"
    "   7 missing_output     2       5        6    20     33       0\n"
    "   8 wrong_set          0       0        0    19     19       0\n"
    "   9 late               -       0        0     0      0       1\n";

TEST_F(ExampleStandings, ArePrintedAfterTheTables) {
    EXPECT_EQ(ran_.Status, 1) << ran_.Err;
    const std::size_t at = ran_.Out.find(ExpectedStandings);
    ASSERT_NE(at, std::string::npos) << ran_.Out;
    // STAT is the last task, so standing after its heading means standing after the other tables'
    // headings as well. Were that heading absent, find would give npos, which no position exceeds,
    // and the test would fail too.
    EXPECT_GT(at, ran_.Out.find("Task STAT: 9 contestants")) << ran_.Out;
    // The SZAVAK run without a time file is the material's, counted apart.
    EXPECT_NE(ran_.Err.find(": 34 ended with 0, test material: 1, 1 failed (run-time error: 1)\n"), std::string::npos)
        << ran_.Err;
}

// Compares the whole file, CR LF line ends included. Late's failed run is an empty field here, not
// the dash of the printed table, so that the column holds nothing but numbers.
TEST_F(ExampleStandings, AreWrittenAsStandingsCsv) {
    EXPECT_EQ(Results("standings.csv"),
              "rank,contestant,ABC,SZAVAK,KERULET,STAT,total,failed\r\n"
              "1,correct,3,10,10,40,63,0\r\n"
              "2,missing_program,0,7,0,40,47,0\r\n"
              "3,time_limit,2,7,6,30,45,0\r\n"
              "3,too_many,1,5,4,35,45,0\r\n"
              "5,format_error,1,5,4,33,43,0\r\n"
              "6,repeated,1,3,6,25,35,0\r\n"
              "7,missing_output,2,5,6,20,33,0\r\n"
              "8,wrong_set,0,0,0,19,19,0\r\n"
              "9,late,,0,0,0,0,1\r\n");
}

TEST_F(ExampleStandings, TaskCsvHasALinePerScoreRow) {
    // Test 1 of STAT has three score rows, worth 2, 3 and 5 to correct, and each gets its own
    // line. The failed run of late gets one line whose test, row and score are empty.
    const std::string stat = Results("STAT.csv");
    EXPECT_NE(stat.find("correct,1,1,2,correct,HELYES,"), std::string::npos) << stat;
    EXPECT_NE(stat.find("correct,1,2,3,correct,HELYES,"), std::string::npos) << stat;
    EXPECT_NE(stat.find("correct,1,3,5,correct,HELYES,"), std::string::npos) << stat;
    EXPECT_NE(Results("ABC.csv").find("late,,,,not_read,checker stopped: run-time error 100 at "), std::string::npos);
}

TEST_F(ExampleStandings, JsonFollowsTheSchema) {
    std::string error;
    const json_check::Value schema = json_check::Parse(Read(RESULTS_SCHEMA), error);
    ASSERT_EQ(error, "");
    const json_check::Value document = json_check::Parse(Results("results.json"), error);
    ASSERT_EQ(error, "") << Results("results.json");
    std::vector<std::string> faults;
    json_check::Check(schema, document, "$", faults);
    // The message is evaluated when the expectation fails and not otherwise, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(faults.empty()) << faults.front();

    const json_check::Value &first = document["contestants"].Items.at(0);
    EXPECT_EQ(first["name"].Text, "correct");
    EXPECT_EQ(first["total"].Text, "63");
    const json_check::Value &stat = first["tasks"].Items.at(3);
    EXPECT_EQ(stat["task"].Text, "STAT");
    EXPECT_EQ(stat["tests"].Items.at(2)["rows"].Items.size(), 3u);
    EXPECT_EQ(stat["tests"].Items.at(2)["rows"].Items.at(2)["score"].Text, "10");
    EXPECT_EQ(document["tasks"].Items.at(3)["max_scores"].Items.at(2).Items.at(2).Text, "10");
    // Contestants come in standings order, so index 1 is missing_program, ranked second. Its
    // SZAVAK test 2, index 1, is the one without a time file: it is marked as the test material's
    // fault and still has a row with a verdict.
    const json_check::Value &szavak = document["contestants"].Items.at(1)["tasks"].Items.at(1);
    EXPECT_EQ(szavak["tests"].Items.at(1)["test_material"].Bool, true);
    EXPECT_EQ(szavak["tests"].Items.at(1)["rows"].Items.at(0)["verdict"].Text, "test_error_time_file");
    // One entry, although two runs spoil the exit status: the run without a time file is not
    // listed among the failed ones. The size is asserted first because Items[0] is read next.
    const json_check::Value &failed = document["failed_runs"];
    ASSERT_EQ(failed.Items.size(), 1u);
    EXPECT_EQ(failed.Items[0]["contestant"].Text, "late");
    EXPECT_EQ(failed.Items[0]["task"].Text, "ABC");
    EXPECT_EQ(failed.Items[0]["reason"].Text.rfind("checker stopped: run-time error 100 at ", 0), 0u);
}

// A document that breaks the schema in one way, and must be caught.
struct BrokenCase {
    const char *Name;
    std::string From, To;  // the first From in the document becomes To
};
void PrintTo(const BrokenCase &c, std::ostream *out) { *out << c.Name; }

class SchemaCatches : public ExampleStandings, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SchemaCatches, TheBrokenDocument) {
    std::string text = Results("results.json"), error;
    // The unchanged text passes in JsonFollowsTheSchema, so the fault found below comes from this
    // one replacement. The assertion stops a case whose From no longer occurs, which would
    // otherwise check an unbroken document.
    const std::size_t at = text.find(GetParam().From);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, GetParam().From.size(), GetParam().To);
    const json_check::Value schema = json_check::Parse(Read(RESULTS_SCHEMA), error);
    const json_check::Value document = json_check::Parse(text, error);
    ASSERT_EQ(error, "");
    std::vector<std::string> faults;
    json_check::Check(schema, document, "$", faults);
    EXPECT_FALSE(faults.empty());
}

// Each replacement leaves well-formed JSON, since the test asserts that the text still parses and
// wants the schema check to object. MissingTotal takes the comma away with the member for that
// reason.
const BrokenCase BrokenCases[] = {
    {"MissingTotal", "\"total\":63,", ""},
    {"TotalAsText", "\"total\":63", "\"total\":\"63\""},
    {"UnknownVerdict", "\"verdict\":\"correct\"", "\"verdict\":\"fine\""},
    {"UnknownMember", "\"failed\":0,", "\"failed\":0,\"extra\":1,"},
    {"SecondsAsText", "\"seconds\":0.99", "\"seconds\":\"0.99\""},
    {"RankZero", "\"rank\":1,", "\"rank\":0,"},
    {"OtherVersion", "\"version\":1", "\"version\":2"},
};
INSTANTIATE_TEST_SUITE_P(GradeContest, SchemaCatches, ::testing::ValuesIn(BrokenCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(ExampleStandings, PageIsSelfContainedHtml5) {
    const std::string page = Results("results.html");
    ASSERT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u) << page.substr(0, 100);
    for (const char *outside : {"<script", "src=", "href=", "url(", "@import", "http:", "https:"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    // tidy reports on standard error, hence the redirection, and ends with 1 for mere warnings, so
    // status 0 together with no output means neither errors nor warnings.
    int status = -1;
    const std::string complaints =
        Capture("tidy -q -e " + contest_->Root() + "/results/results.html 2>&1", status);
    EXPECT_EQ(status, 0) << complaints;
    EXPECT_EQ(complaints, "");
}

TEST_F(ExampleStandings, PageRendersInChromium) {
    int status = -1;
    const std::string chromium = Capture("command -v chromium", status);
    ASSERT_EQ(status, 0) << "chromium is not installed (scripts/ensure-tools.sh installs it)";
    const std::string page = contest_->Root() + "/results/results.html";
    // A browser that cannot start in a minute fails the test rather than hang it.
    const std::string browser = "timeout 60 chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage "
                                "--hide-scrollbars --user-data-dir=" +
                                contest_->Root() + "/browser ";
    // The browser's own messages are dropped, so that dom holds the document alone. The profile
    // directory in the command lies under the contest's root, apart from any profile of the user.
    const std::string dom = Capture(browser + "--dump-dom file://" + page + " 2>/dev/null", status);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> rows = StandingsRows(dom);
    const std::vector<std::string> expected = {
        "rank|contestant|ABC|SZAVAK|KERULET|STAT|total|failed",
        "1|correct|3|10|10|40|63|0",
        "2|missing_program|0|7|0|40|47|0",
        "3|time_limit|2|7|6|30|45|0",
        "3|too_many|1|5|4|35|45|0",
        "5|format_error|1|5|4|33|43|0",
        "6|repeated|1|3|6|25|35|0",
        "7|missing_output|2|5|6|20|33|0",
        "8|wrong_set|0|0|0|19|19|0",
        "9|late|-|0|0|0|0|1",
    };
    EXPECT_EQ(rows, expected) << dom;
    for (const char *task : {"ABC", "SZAVAK", "KERULET", "STAT"})
        EXPECT_NE(dom.find(std::string("<h2>Task ") + task + "</h2>"), std::string::npos) << task;

    fs::create_directories(TEST_ARTIFACTS_DIR);
    const std::string shot = std::string(TEST_ARTIFACTS_DIR) + "/examples-standings.png";
    // The artifacts directory outlasts the test run, so an earlier picture has to go first;
    // otherwise it would satisfy the checks below even if the browser wrote nothing.
    fs::remove(shot);
    Capture(browser + "--window-size=1200,2600 --screenshot=" + shot + " file://" + page + " 2>&1", status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(fs::exists(shot));
    // The eight bytes are the PNG signature, so an empty or cut-off file does not pass as a
    // screenshot.
    EXPECT_EQ(Read(shot).substr(0, 8), "\x89PNG\r\n\x1A\n");
    // A narrow screen scrolls the tables instead of squeezing them.
    const std::string narrow = std::string(TEST_ARTIFACTS_DIR) + "/examples-standings-narrow.png";
    Capture(browser + "--window-size=360,1400 --screenshot=" + narrow + " file://" + page + " 2>&1", status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(narrow));
}

}  // namespace
