// The test material checked before anything runs (each test's input and
// expected output, CR LF line ends, complete rows of maximum scores),
// --check alone and with a reference solution, and the places of --json and
// --html; every refusal runs no checker.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ContestFixture.h"

using namespace contest_test;
namespace fs = std::filesystem;

namespace {

// Runs grade-contest on small contest directories built afresh for each test and judges it by exit
// status, standard output, standard error and the grade files left behind. Two tables drive the
// refusals: one spoils the test material, the other gives bad command lines, and a single test
// body serves each table. The remaining tests cover what is accepted, --check, and reference
// solutions that pass, fall short or fail to run. Each test first lays out a sound task, usually
// with a contestant's complete work, and then changes the one thing it is about, so that a refusal
// can have no other cause.
bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Ends every line with LF, the last one too, so that a file written with it differs from its CrLf
// form in the line ends alone.
std::string Lf(const std::vector<std::string> &lines) {
    std::string joined;
    for (const std::string &line : lines) joined += line + "\n";
    return joined;
}

// Task ABC: two tests, the answers 1 2 3 and 4.
std::string AddAbc(const ContestDir &c) {
    // The last line is the row of maximum scores, one number for each of the two tests; the cases
    // that shorten a row rewrite this contest file.
    return c.AddTask("ABC", "ABC.exe", CrLf({"1", "ABC", "1", "2", "1", "1 1"}),
                     {{"ABC.be1", CrLf({"5 3 0"})},
                      {"ABC.ki1", CrLf({"1 2 3"})},
                      {"ABC.be2", CrLf({"5 1 0"})},
                      {"ABC.ki2", CrLf({"4"})}});
}

// A contestant's work for ABC; secondRight false answers test 2 wrongly.
void SolveAbc(const ContestDir &c, const std::string &who, bool secondRight = true) {
    c.PutWork(who, "ABC.exe", "");
    // The 18 given for each test comes back in the last line of the grade file, "18 18 ".
    c.PutWork(who, "ABC.st1", TimeFile(18));
    // The right numbers in another order than the expected 1 2 3: the grade files below show that
    // the checker accepts this.
    c.PutWork(who, "ABC.ki1", CrLf({"3 1 2"}));
    c.PutWork(who, "ABC.st2", TimeFile(18));
    c.PutWork(who, "ABC.ki2", CrLf({secondRight ? "4" : "5"}));
}

// A fault of the material, made in ABC's test directory, and what the
// refusal must say (the directory's path stands for {dir}).
struct MaterialCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold just letters,
    // digits and underscores.
    const char *Name;
    std::function<void(const std::string &dir)> Spoil;
    // Looked for as a part of standard error. An entry that runs from "grade-contest:" to the line
    // feed fixes the whole line, a shorter one just the words that matter.
    std::string Complaint;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failed case;
// without it the parameter would be shown as raw bytes.
void PrintTo(const MaterialCase &c, std::ostream *out) { *out << c.Name; }

// The table is built before any test has its directory, so the path is filled in here. The first
// {dir} alone is replaced, 5 being its length, and a text without one comes back unchanged.
std::string WithDirectory(std::string text, const std::string &dir) {
    const std::size_t at = text.find("{dir}");
    return at == std::string::npos ? text : text.replace(at, 5, dir);
}

class MaterialRefusals : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(MaterialRefusals, RunNothing) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    // A grade file from before: a checker that ran would replace it, so finding "old" at the end
    // shows that none did.
    c.PutWork("alice", "ABC.grd", "old");
    // Comes after the contestant's work is in place, which leaves the material as the one thing
    // wrong.
    GetParam().Spoil(abc);
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 2) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, WithDirectory(GetParam().Complaint, abc))) << ran.Err;
    EXPECT_EQ(ran.Out, "");
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), "old");
}

const MaterialCase MaterialCases[] = {
    {"MissingInput", [](const std::string &dir) { fs::remove(dir + "/ABC.be1"); },
     "grade-contest: ABC: test 1's input {dir}/ABC.be1 is missing\n"},
    {"MissingExpectedOutput", [](const std::string &dir) { fs::remove(dir + "/ABC.ki2"); },
     "grade-contest: ABC: test 2's expected output {dir}/ABC.ki2 is missing\n"},
    {"InputIsADirectory",
     [](const std::string &dir) {
         // The regular file has to go first, as a directory cannot be created under a name already
         // taken.
         fs::remove(dir + "/ABC.be2");
         fs::create_directory(dir + "/ABC.be2");
     },
     "grade-contest: ABC: test 2's input {dir}/ABC.be2 is not a regular file\n"},
    // A test file left under another task's name is not the task's.
    {"NamedAfterAnotherTask", [](const std::string &dir) { fs::rename(dir + "/ABC.be1", dir + "/XYZ.be1"); },
     "ABC: test 1's input {dir}/ABC.be1 is missing"},
    {"LfTestInput", [](const std::string &dir) { Put(dir + "/ABC.be2", Lf({"5 1 0"})); },
     "grade-contest: {dir}/ABC.be2: lines end in LF alone, where the checker reads CR LF; convert it, or give --lf-ok\n"},
    {"LfContestFile", [](const std::string &dir) { Put(dir + "/verseny.dat", Lf({"1", "ABC", "1", "2", "1", "1 1"})); },
     "verseny.dat: no section is named ABC (its checker writes an empty grade file); its lines end in LF alone, and "
     "the checker reads only CR LF line ends"},
    {"ShortRowOfMaximumScores",
     [](const std::string &dir) { Put(dir + "/verseny.dat", CrLf({"1", "ABC", "1", "2", "1", "1"})); },
     "grade-contest: ABC: {dir}/verseny.dat: row 1 of the maximum scores has 1 number for 2 tests (the checker would "
     "read 0 for the rest); complete it\n"},
    {"ShortSecondRow",
     [](const std::string &dir) { Put(dir + "/verseny.dat", CrLf({"1", "ABC", "1", "2", "2", "1 1", "2"})); },
     "row 2 of the maximum scores has 1 number for 2 tests"},
};

// The last argument names each test after its case instead of its index, so that one case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(GradeContest, MaterialRefusals, ::testing::ValuesIn(MaterialCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Two faults in different tests and of different kinds, so a check that stopped at the first would
// miss one of the expected lines.
TEST(GradeContestMaterial, EveryFaultIsNamedAtOnce) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    fs::remove(abc + "/ABC.be1");
    fs::remove(abc + "/ABC.ki2");
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 2);
    EXPECT_TRUE(Contains(ran.Err, "ABC.be1 is missing\n")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "ABC.ki2 is missing\n")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: the test material is refused, so nothing is run\n")) << ran.Err;
}

TEST(GradeContestMaterial, CaseVariantsAreFoundAsTheCheckerFindsThem) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    // On a file system that tells case apart, these names are found only by a search that ignores
    // case.
    fs::rename(abc + "/ABC.be1", abc + "/abc.BE1");
    fs::rename(abc + "/ABC.ki2", abc + "/Abc.KI2");
    SolveAbc(c, "alice");
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    // Full marks for both tests show that the renamed files were really used, not merely let
    // through by the check.
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), CrLf({"  1  1", " 1.1 HELYES", " 2.1 HELYES", "18 18 "}));
}

TEST(GradeContestMaterial, LfOkGoesOnWithLfTestFiles) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    // The same content as before with other line ends, so the grade file must come out just as it
    // does with CR LF.
    Put(abc + "/ABC.ki1", Lf({"1 2 3"}));
    SolveAbc(c, "alice");
    Ran ran = RunGradeContest({"--task=" + abc, "--lf-ok", c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    // What is a refusal without --lf-ok is still reported with it, as a warning that names the
    // file.
    EXPECT_TRUE(Contains(ran.Err, abc + "/ABC.ki1: lines end in LF alone, where the checker reads CR LF (--lf-ok: going on)\n"))
        << ran.Err;
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), CrLf({"  1  1", " 1.1 HELYES", " 2.1 HELYES", "18 18 "}));
}

TEST(GradeContestMaterial, CheckAloneRunsNothing) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    Ran ran = RunGradeContest({"--check", "--task=" + abc});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    // Compared whole, so any further output, such as a table of results, would fail the test; it
    // also fixes the singular in "1 row" and "1 task".
    EXPECT_EQ(ran.Out,
              "ABC: 2 tests of 1 row, every input and expected output found, the maximum scores complete, CR LF line "
              "ends\n"
              "The test material of 1 task is complete.\n");
    EXPECT_FALSE(fs::exists(abc + "/ABC.grd"));
}

TEST(GradeContestMaterial, CheckWithAGoodReference) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    // A reference solution is laid out like any contestant's directory, under the name the table
    // then shows.
    SolveAbc(c, "reference");
    Ran ran = RunGradeContest({"--check", "--task=" + abc, "--reference=" + c.Contestant("reference")});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    // The reference gets an ordinary row of the results: a plus for each of the two tests and 2
    // points in all.
    EXPECT_TRUE(Contains(ran.Out, "   1 reference  + +      2     1.98\n")) << ran.Out;
    EXPECT_TRUE(Contains(ran.Out, "The reference solution earns every test's maximum.\n")) << ran.Out;
}

TEST(GradeContestMaterial, ReferenceShortOfOneTestIsRefused) {
    ContestDir c;
    // The false makes the second answer 5 where 4 is expected, so test 1 still earns its point and
    // test 2 earns 0 of 1.
    const std::string abc = AddAbc(c);
    SolveAbc(c, "reference", false);
    Ran ran = RunGradeContest({"--check", "--task=" + abc, "--reference=" + c.Contestant("reference")});
    // The checker itself did its work here; it is the missing point that makes the status 2.
    EXPECT_EQ(ran.Status, 2) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: the reference solution earns 0 of 1 in ABC test 2: HIBA: A megoldás hibás\n"))
        << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "the reference solution falls short 1 time\n")) << ran.Err;
}

TEST(GradeContestMaterial, ReferenceWhoseRunFailsIsRefused) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "reference");
    // Must follow SolveAbc, whose good time file it overwrites. The checker stops on this content,
    // so the reference has no grade at all, which is reported in other words than a lost point.
    c.PutWork("reference", "ABC.st2", "ab");
    Ran ran = RunGradeContest({"--check", "--task=" + abc, "--reference=" + c.Contestant("reference")});
    EXPECT_EQ(ran.Status, 2) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "the reference solution's ABC was not graded: checker stopped: run-time error 100"))
        << ran.Err;
}

// The command line's new refusals, each before anything runs.
struct CommandCase {
    const char *Name;
    // A function, because the paths exist only once the test has made its directory; it may also
    // prepare that directory, as the cases with a results directory and with three checkers do.
    std::function<std::vector<std::string>(const ContestDir &, const std::string &abc)> Arguments;
    std::string Complaint;
};
void PrintTo(const CommandCase &c, std::ostream *out) { *out << c.Name; }

class CommandRefusals : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandRefusals, ExitWithTwo) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    Ran ran = RunGradeContest(GetParam().Arguments(c, abc));
    EXPECT_EQ(ran.Status, 2) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, GetParam().Complaint)) << ran.Err;
    // Nothing on standard output: the command is refused before any table is begun.
    EXPECT_EQ(ran.Out, "");
    // No grade file was put there beforehand, so its absence is the sign that no checker ran.
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), "(missing)");
}

const CommandCase CommandCases[] = {
    {"CheckWithContestants",
     [](const ContestDir &c, const std::string &abc) {
         return std::vector<std::string>{"--check", "--task=" + abc, c.Contestant("alice")};
     },
     "--check takes no contestant directory"},
    {"CheckWithResults",
     [](const ContestDir &c, const std::string &abc) {
         // No contestant is given, so the results file is the one thing that does not go with
         // --check.
         return std::vector<std::string>{"--check", "--task=" + abc, "--json=" + c.Root() + "/r.json"};
     },
     "--check writes no results"},
    {"ReferenceWithoutCheck",
     [](const ContestDir &c, const std::string &abc) {
         // The directory is a valid contestant in both places, which leaves the absent --check as
         // the only objection.
         return std::vector<std::string>{"--task=" + abc, "--reference=" + c.Contestant("alice"), c.Contestant("alice")};
     },
     "--reference goes with --check"},
    {"JsonInsideAContestant",
     [](const ContestDir &c, const std::string &abc) {
         return std::vector<std::string>{"--task=" + abc, "--json=" + c.Contestant("alice") + "/r.json", c.Contestant("alice")};
     },
     "/r.json lies inside a contestant's directory; choose another place"},
    {"HtmlInsideTheTestDirectory",
     [](const ContestDir &c, const std::string &abc) {
         return std::vector<std::string>{"--task=" + abc, "--html=" + abc + "/r.html", c.Contestant("alice")};
     },
     "lies inside the test directory"},
    {"HtmlInAMissingFolder",
     [](const ContestDir &c, const std::string &abc) {
         // Nothing creates "none": the results file's folder has to exist already.
         return std::vector<std::string>{"--task=" + abc, "--html=" + c.Root() + "/none/r.html", c.Contestant("alice")};
     },
     "no such directory"},
    {"JsonIsADirectory",
     [](const ContestDir &c, const std::string &abc) {
         // Made before the command runs, so that the path given for the file is already a
         // directory.
         fs::create_directory(c.Root() + "/results");
         return std::vector<std::string>{"--task=" + abc, "--json=" + c.Root() + "/results", c.Contestant("alice")};
     },
     "/results names a directory; name a file"},
    {"JsonTwice",
     [](const ContestDir &c, const std::string &abc) {
         // Two different places, so the refusal is for giving the option twice and not for a clash
         // of files.
         return std::vector<std::string>{"--task=" + abc, "--json=" + c.Root() + "/a", "--json=" + c.Root() + "/b",
                                         c.Contestant("alice")};
     },
     "--json given twice"},
    // Every checker of a test directory is named, however many there are.
    {"ThreeCheckers",
     [](const ContestDir &c, const std::string &abc) {
         // Copies of the real checker, so that both pass for programs beside ABC.exe; the message
         // lists the three in alphabetical order.
         fs::copy_file(CHECKER_PROGRAM, abc + "/AREA.exe");
         fs::copy_file(CHECKER_PROGRAM, abc + "/QUIZ.exe");
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice")};
     },
     "holds several checkers (ABC.exe, AREA.exe, QUIZ.exe); name the one to use"},
};

INSTANTIATE_TEST_SUITE_P(GradeContest, CommandRefusals, ::testing::ValuesIn(CommandCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GradeContestMaterial, EmptyContestantsDirectoryIsNamed) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    // The directory exists, so the complaint must be that it holds no contestant, not that it is
    // missing.
    fs::create_directory(c.Root() + "/empty");
    Ran ran = RunGradeContest({"--task=" + abc, "-C", c.Root() + "/empty"});
    EXPECT_EQ(ran.Status, 2);
    // The message also says which entries are passed over, for a user whose directory looks full
    // but holds just links or names with a leading dot.
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: -C " + c.Root() +
                                      "/empty holds no contestant directory (links and names beginning with a dot are "
                                      "left out)\n"))
        << ran.Err;
}

}  // namespace
