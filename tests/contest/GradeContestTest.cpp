// Whole contests graded by the built grade-contest over throw-away test and
// contestant directories, each task's checker a copy of the built checker
// (or, for the ways a run can end badly, a fake one): the results of every
// task, a failed run, planted case variants, links and FIFOs, a checker that
// hangs, an interrupt, the refusals, the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "ContestFixture.h"

using namespace contest_test;

namespace {

// The accented letters are single bytes, as the checker writes them into the grade file, and not
// UTF-8. Keep the escapes: typed letters would be stored in the source's encoding and match
// nothing.
const std::string Wrong = "HIBA: A megold\xE1s hib\xA0s";
// A grade file has the scores on its first line, then a line for each test and row with the
// verdict, and last the ticks of each test. Here test 1 row 1 is right, scores 1 and took 18
// ticks, which the tables show as 0.99 seconds. Ticks of -1, as in AbcNoTimeFile and PqrNoProgram,
// stand where no time was taken.
const std::string AbcRight = CrLf({"  1", " 1.1 HELYES", "18 "});
const std::string AbcWrong = CrLf({"  0", " 1.1 " + Wrong, "18 "});
const std::string AbcNoTimeFile = CrLf({"  0", " 1.1 TEST ERROR: Time file not found", "-1 "});
const std::string XyzRight = CrLf({"  1  1", " 1.1 HELYES", " 2.1 HELYES", "18 18 "});
const std::string XyzFirstWrong = CrLf({"  0  1", " 1.1 " + Wrong, " 2.1 HELYES", "18 18 "});
const std::string PqrRight = CrLf({"  1", " 1.1 HELYES", "18 "});
const std::string PqrNoProgram = CrLf({"  0", " 1.1 HIBA: nincs EXE \xE1llom\xE1ny!", "-1 "});

// Task ABC: one test, the answer 1 2 3.
std::string AddAbc(const ContestDir &c) {
    // The contest file begins with the number of its sections; a section is the task's name and
    // four lines. Beside it go the input and the answer of the one test, ABC.be1 and ABC.ki1.
    return c.AddTask("ABC", "ABC.exe", CrLf({"1", "ABC", "1", "1", "1", "1"}),
                     {{"ABC.be1", CrLf({"5 3 0"})}, {"ABC.ki1", CrLf({"1 2 3"})}});
}
// Task XYZ: two tests, the answers 4 5 and 2; its contest file has another
// section first.
std::string AddXyz(const ContestDir &c) {
    return c.AddTask("XYZ", "XYZ.exe", CrLf({"2", "OTHER", "1", "1", "1", "1", "XYZ", "1", "2", "1", "1 1"}),
                     {{"XYZ.be1", CrLf({"5 2 0"})},
                      {"XYZ.ki1", CrLf({"4 5"})},
                      {"XYZ.be2", CrLf({"5 1 0"})},
                      {"XYZ.ki2", CrLf({"2"})}});
}
// Task Pqr, so spelled in its contest file, its checker PQR.exe: the checker
// reads and writes every file as Pqr.*.
std::string AddPqr(const ContestDir &c) {
    // The checker's file name and the section's name differ in case on purpose. Code that built
    // file names from PQR.exe would look for PQR.be1 or PQR.grd, which on a case-sensitive file
    // system are other files.
    return c.AddTask("PQR", "PQR.exe", CrLf({"1", "Pqr", "1", "1", "1", "1"}),
                     {{"Pqr.be1", CrLf({"3 1 0"})}, {"Pqr.ki1", CrLf({"3"})}});
}

// The right answer is given in another order than the key, 3 1 2 for 1 2 3, and is accepted; the
// wrong one has a 4 in place of the 3. The program is an empty file, because its being there is
// what counts and nobody runs it.
void SolveAbc(const ContestDir &c, const std::string &who, bool right = true) {
    c.PutWork(who, "ABC.exe", "");
    c.PutWork(who, "ABC.st1", TimeFile(18));
    c.PutWork(who, "ABC.ki1", CrLf({right ? "3 1 2" : "1 2 4"}));
}
void SolveXyz(const ContestDir &c, const std::string &who, bool firstRight = true) {
    c.PutWork(who, "XYZ.exe", "");
    c.PutWork(who, "XYZ.st1", TimeFile(18));
    // Only test 1 can be spoilt: 4 4 against the key 4 5. Test 2 stays right, so such a contestant
    // ends with 1 point of 2 and shows that tests are scored separately.
    c.PutWork(who, "XYZ.ki1", CrLf({firstRight ? "5 4" : "4 4"}));
    c.PutWork(who, "XYZ.st2", TimeFile(18));
    c.PutWork(who, "XYZ.ki2", CrLf({"2"}));
}
void SolvePqr(const ContestDir &c, const std::string &who, bool program = true) {
    // Without the program, the time file and the right output are still put in place, so the
    // verdict about the missing program can come from nothing else.
    if (program) c.PutWork(who, "Pqr.exe", "");
    c.PutWork(who, "Pqr.st1", TimeFile(18));
    c.PutWork(who, "Pqr.ki1", CrLf({"3"}));
}

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Looks in two places: each contestant's directory, and the private copies grade-contest makes for
// its runs. The second check compares with an empty list instead of asking for emptiness, so a
// failure prints the names that were left.
void ExpectNoLeftovers(const ContestDir &c, const std::vector<std::string> &who) {
    for (const std::string &name : who) EXPECT_TRUE(Leftovers(c.Contestant(name)).empty()) << name;
    EXPECT_EQ(c.PrivateLeftovers(), std::vector<std::string>{});
}

// Four contestants with three tasks make 12 runs, of which 11 end with 0 and one is the material's
// fault. Each contestant but alice has one flaw in one or two tasks, so every table has both a
// full score and a lower one. The options are given in mixed forms on purpose: joined, as a
// separate word, and short.
TEST(GradeContest, GradesEveryTaskOfEveryContestant) {
    ContestDir c;
    const std::string abc = AddAbc(c), xyz = AddXyz(c), pqr = AddPqr(c);
    SolveAbc(c, "alice");
    SolveXyz(c, "alice");
    SolvePqr(c, "alice");
    // A successful run has to replace this: the check of alice's ABC.grd below expects the new
    // content.
    c.PutWork("alice", "ABC.grd", "an old grade file");
    SolveAbc(c, "bob", false);
    SolveXyz(c, "bob", false);
    SolvePqr(c, "bob");
    SolveAbc(c, "carol");
    SolveXyz(c, "carol");
    SolvePqr(c, "carol", false);
    SolveAbc(c, "dave");
    // Must follow SolveAbc, which writes the time file. The program and the right output stay, so
    // the score of 0 is due to the time file alone.
    std::filesystem::remove(c.Contestant("dave") + "/ABC.st1");
    SolveXyz(c, "dave");
    SolvePqr(c, "dave");
    std::filesystem::create_directory(c.Root() + "/results");

    Ran ran = RunGradeContest({"--task=" + abc, "--task", xyz, "-t", pqr, "-j", "3", "--csv=" + c.Root() + "/results",
                               "--contestants=" + c.Contestants()});
    // dave's missing time file is the runner's fault: counted apart, exit 1.
    EXPECT_EQ(ran.Status, 1) << ran.Err;

    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), AbcRight);
    EXPECT_EQ(c.ReadWork("alice", "XYZ.grd"), XyzRight);
    EXPECT_EQ(c.ReadWork("alice", "Pqr.grd"), PqrRight);
    EXPECT_EQ(c.ReadWork("bob", "ABC.grd"), AbcWrong);
    EXPECT_EQ(c.ReadWork("bob", "XYZ.grd"), XyzFirstWrong);
    EXPECT_EQ(c.ReadWork("carol", "Pqr.grd"), PqrNoProgram);
    EXPECT_EQ(c.ReadWork("dave", "ABC.grd"), AbcNoTimeFile);
    ExpectNoLeftovers(c, {"alice", "bob", "carol", "dave"});

    // Ties share a rank and are listed by name: alice and carol are both 1, so bob and dave, both
    // with 0, come as 3. Dave's row has a dash for the seconds, as there is no time to add, and a
    // note that names the test and whose fault it was.
    EXPECT_TRUE(Contains(ran.Out, "Task ABC: 4 contestants, 1 test\n\n"
                                  "rank contestant 1  total  seconds\n"
                                  "   1 alice      +      1     0.99\n"
                                  "   1 carol      +      1     0.99\n"
                                  "   3 bob        W      0     0.99\n"
                                  "   3 dave       S      0        -  (test 1: test material, the organiser's)\n"))
        << ran.Out;
    // Seconds are the sum over the tests: twice 18 ticks give 1.98. Three contestants share rank 1
    // here, so bob follows as 4.
    EXPECT_TRUE(Contains(ran.Out, "Task XYZ: 4 contestants, 2 tests\n\n"
                                  "rank contestant 1 2  total  seconds\n"
                                  "   1 alice      + +      2     1.98\n"
                                  "   1 carol      + +      2     1.98\n"
                                  "   1 dave       + +      2     1.98\n"
                                  "   4 bob        W +      1     1.98\n"))
        << ran.Out;
    // The heading and the files take the spelling of the contest file, Pqr, and not that of the
    // checker PQR.exe. Carol's X with a dash for the seconds is the mark of a run without a
    // program, which is a verdict and not a failed run.
    EXPECT_TRUE(Contains(ran.Out, "Task Pqr: 4 contestants, 1 test\n\n"
                                  "rank contestant 1  total  seconds\n"
                                  "   1 alice      +      1     0.99\n"
                                  "   1 bob        +      1     0.99\n"
                                  "   1 dave       +      1     0.99\n"
                                  "   4 carol      X      0        -\n"))
        << ran.Out;
    const std::string csvHead = "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n"
                                "alice,1,1,1,correct,HELYES,18,0.99,\r\n";
    EXPECT_EQ(Read(c.Root() + "/results/ABC.csv").substr(0, csvHead.size()), csvHead);
    // The grade file holds the byte E1 for this letter and the CSV has C3 A1, its UTF-8 form, so
    // the message is converted on the way. The -1 ticks are kept as a number while the seconds
    // field is left empty.
    EXPECT_TRUE(Contains(Read(c.Root() + "/results/Pqr.csv"), "carol,1,1,0,no_program,HIBA: nincs EXE \xC3\xA1llom\xC3\xA1ny!,-1,,\r\n"));
    // The console line of dave's ABC run, with whose run it was in front.
    EXPECT_TRUE(Contains(ran.Err, c.Contestant("dave") + " ABC: console: Gradkit error: Time file not found\n")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: 12 of 12 runs (3 tasks, 4 contestants) in ")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, ": 11 ended with 0, test material: 1\n")) << ran.Err;
}

// Every way of naming the contestants gives the same contest.
struct SourceCase {
    const char *Name;
    // A function and not a ready list, because the paths are known only once the test has made its
    // ContestDir, and two of the cases have to write their list file there first.
    std::function<std::vector<std::string>(const ContestDir &)> Arguments;
};
void PrintTo(const SourceCase &c, std::ostream *out) { *out << c.Name; }

// The space and the quote break any code that splits names at blanks or hands them to a shell
// unquoted.
const std::vector<std::string> SourceNames = {"alice", "b o b", "x'y"};

// The separator follows the last name too, so both kinds of list end with one and the reader must
// not take the emptiness after it for another contestant. As a single char, a NUL is appended like
// any other byte.
std::string Joined(const ContestDir &c, char separator) {
    std::string list;
    for (const std::string &name : SourceNames) list += c.Contestant(name) + separator;
    return list;
}

const SourceCase SourceCases[] = {
    {"Arguments", [](const ContestDir &c) {
         std::vector<std::string> words;
         for (const std::string &name : SourceNames) words.push_back(c.Contestant(name));
         return words;
     }},
    {"ParentDirectory", [](const ContestDir &c) { return std::vector<std::string>{"-C", c.Contestants()}; }},
    {"ListOnePerLine", [](const ContestDir &c) {
         Put(c.Root() + "/list", Joined(c, '\n'));
         return std::vector<std::string>{"--list=" + c.Root() + "/list"};
     }},
    {"ListNulSeparated", [](const ContestDir &c) {
         Put(c.Root() + "/list", Joined(c, '\0'));
         return std::vector<std::string>{"-0", c.Root() + "/list"};
     }},
};

class ContestantSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ContestantSources, NameTheSameContestants) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    // The name with spaces is the one with the wrong answer, so the expected table shows by its
    // score that the files really came from that directory.
    for (const std::string &name : SourceNames) SolveAbc(c, name, name != "b o b");
    // Not a contestant: a file, a link and a hidden directory in the parent.
    Put(c.Contestants() + "/notes.txt", "");
    // Were the link followed, alice would be graded a second time under the name link. These
    // extras matter to the case that names the parent directory; the other cases name their three
    // contestants one by one.
    symlink(c.Contestant("alice").c_str(), (c.Contestants() + "/link").c_str());
    std::filesystem::create_directory(c.Contestants() + "/.hidden");
    std::vector<std::string> arguments{"--task=" + abc};
    for (const std::string &word : GetParam().Arguments(c)) arguments.push_back(word);
    Ran ran = RunGradeContest(arguments);
    // A wrong answer is an ordinary result, so the status stays 0 although b o b scores nothing.
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "Task ABC: 3 contestants, 1 test\n\n"
                                  "rank contestant 1  total  seconds\n"
                                  "   1 alice      +      1     0.99\n"
                                  "   1 x'y        +      1     0.99\n"
                                  "   3 b o b      W      0     0.99\n"))
        << ran.Out;
}

INSTANTIATE_TEST_SUITE_P(GradeContest, ContestantSources, ::testing::ValuesIn(SourceCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GradeContest, FailedRunScoresNothingAndKeepsTheOldFile) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    SolveAbc(c, "bob");
    // A time file cut short: the checker stops with run-time error 100. An
    // old grade file with full marks and a planted case variant lie beside.
    c.PutWork("bob", "ABC.st1", "\x12");
    // Both files would give bob full marks if anything read them after the failed run. They have
    // to survive unchanged and count for nothing, so his row has no rank and no score.
    c.PutWork("bob", "ABC.grd", AbcRight);
    c.PutWork("bob", "abc.grd", AbcRight);
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice"), c.Contestant("bob")});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    // Only the segment, 3996, is fixed in the pattern; the offset may be any four hex digits, so a
    // change in the checker that moves the address does not break the test.
    EXPECT_TRUE(std::regex_search(ran.Out, std::regex("\n +bob +not read: checker stopped: run-time error 100 at "
                                                      "3996:[0-9A-F]{4}\n")))
        << ran.Out;
    EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      +      1     0.99\n")) << ran.Out;
    EXPECT_EQ(c.ReadWork("bob", "ABC.grd"), AbcRight);
    EXPECT_EQ(c.ReadWork("bob", "abc.grd"), AbcRight);
    ExpectNoLeftovers(c, {"alice", "bob"});
    EXPECT_TRUE(std::regex_search(ran.Err, std::regex(c.Contestant("bob") +
                                                      " ABC: console: Runtime error 100 at 3996:[0-9A-F]{4}\\.\n")))
        << ran.Err;
    EXPECT_TRUE(std::regex_search(ran.Err, std::regex(c.Contestant("bob") + " ABC: checker stopped: run-time error 100 "
                                                      "at 3996:[0-9A-F]{4} \\(exit status 100\\)\n")))
        << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, ": 1 ended with 0, 1 failed (run-time error: 1)\n")) << ran.Err;
}

// A checker that ends any other way than with 0 leaves a row that says so,
// whatever grade file it left: the old one is back.
struct EndCase {
    // Row is what the contestant's line in the table says after "not read:", and Log what standard
    // error says. Where the row does not itself tell the exit status, the log adds it in brackets.
    const char *Name;
    std::string Script;  // after writing a full-marks FAKE.grd
    std::string Row;
    std::string Log;     // the log's line for the run, after the prefix
};
void PrintTo(const EndCase &c, std::ostream *out) { *out << c.Name; }

class FailedEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(FailedEnds, GetARowWithoutScore) {
    ContestDir c;
    // The doubled backslashes reach the shell as \r and \n, which its printf turns into the line
    // ends. The grade file is complete before the script goes on to its bad end, so the run is
    // refused for how it ended and not for an unreadable file.
    const std::string fake =
        c.AddFakeTask("FAKE", "printf '  1\\r\\n 1.1 HELYES\\r\\n18 \\r\\n' > FAKE.grd\n" + GetParam().Script);
    c.PutWork("alice", "FAKE.grd", "the old grade file");
    Ran ran = RunGradeContest({"--task=" + fake, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n     alice       not read: " + GetParam().Row + "\n")) << ran.Out;
    EXPECT_EQ(c.ReadWork("alice", "FAKE.grd"), "the old grade file");
    EXPECT_TRUE(Contains(ran.Err, c.Contestant("alice") + " FAKE: " + GetParam().Log + "\n")) << ran.Err;
    ExpectNoLeftovers(c, {"alice"});
}

// The first two cases print the line the real checker would print and end with a matching status;
// the next two print nothing, so the status decides alone: 255 means interrupted, while 9 has no
// meaning of its own and is reported as a number. In the last, $$ is the shell's own process
// number, so the checker itself dies by the signal.
const EndCase EndCases[] = {
    {"ContestFileMissing", "printf 'verseny.dat file does not exist\\r\\n'; exit 1", "contest file missing",
     "contest file missing (exit status 1)"},
    {"RunTimeError", "printf 'Runtime error 201 at A950:0012.\\r\\n'; exit 201",
     "checker stopped: run-time error 201 at A950:0012", "checker stopped: run-time error 201 at A950:0012 (exit status 201)"},
    {"Interrupted", "exit 255", "interrupted", "interrupted (exit status 255)"},
    {"OtherStatus", "exit 9", "checker stopped: exit status 9", "checker stopped: exit status 9"},
    {"Signal", "kill -SEGV $$", "checker stopped by signal 11 (Segmentation fault)",
     "checker stopped by signal 11 (Segmentation fault)"},
};

INSTANTIATE_TEST_SUITE_P(GradeContest, FailedEnds, ::testing::ValuesIn(EndCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GradeContest, TasksSharingOneTestDirectoryAreNamedByTheirCheckers) {
    ContestDir c;
    // One contest file with a section for each task, and the tests of both side by side: the
    // prefix of the file names is what keeps them apart.
    const std::string shared = c.AddTask("shared", "ABC.exe", CrLf({"2", "ABC", "1", "1", "1", "1", "XYZ", "1", "2", "1", "1 1"}),
                                         {{"ABC.be1", CrLf({"5 3 0"})},
                                          {"ABC.ki1", CrLf({"1 2 3"})},
                                          {"XYZ.be1", CrLf({"5 2 0"})},
                                          {"XYZ.ki1", CrLf({"4 5"})},
                                          {"XYZ.be2", CrLf({"5 1 0"})},
                                          {"XYZ.ki2", CrLf({"2"})}});
    // Both checkers are copies of the same program, so only the name it is started under can tell
    // it which task to grade.
    std::filesystem::copy_file(CHECKER_PROGRAM, shared + "/XYZ.exe");
    SolveAbc(c, "alice");
    SolveXyz(c, "alice");
    // Naming the directory is ambiguous with two checkers in it and is refused with status 2,
    // listing them. Naming each checker by its path makes two tasks of the one directory, and
    // naming the same checker again is refused as well.
    Ran named = RunGradeContest({"--task=" + shared, c.Contestant("alice")});
    EXPECT_EQ(named.Status, 2);
    EXPECT_TRUE(Contains(named.Err, "holds several checkers (ABC.exe, XYZ.exe); name the one to use")) << named.Err;
    Ran ran = RunGradeContest({"--task=" + shared + "/ABC.exe", "--task=" + shared + "/XYZ.exe", c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), AbcRight);
    EXPECT_EQ(c.ReadWork("alice", "XYZ.grd"), XyzRight);
    Ran twice = RunGradeContest({"--task=" + shared + "/ABC.exe", "--task=" + shared + "/ABC.exe", c.Contestant("alice")});
    EXPECT_EQ(twice.Status, 2);
    EXPECT_TRUE(Contains(twice.Err, "/ABC.exe is named twice")) << twice.Err;
}

TEST(GradeContest, PlantedCaseVariantsAreNeverRead) {
    ContestDir c;
    const std::string pqr = AddPqr(c);
    // No program: the checker writes Pqr.grd with "no program file"; the
    // full-marks files under other cases stay as they are and count for
    // nothing.
    SolvePqr(c, "alice", false);
    c.PutWork("alice", "PQR.grd", PqrRight);
    c.PutWork("alice", "pqr.grd", PqrRight);
    Ran ran = RunGradeContest({"--task=" + pqr, c.Contestant("alice")});
    // A contestant without a program still gives a run that ended with 0. Rank 1 in the next line
    // means no more than that alice is alone.
    EXPECT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      X      0        -\n")) << ran.Out;
    EXPECT_EQ(c.ReadWork("alice", "Pqr.grd"), PqrNoProgram);
    EXPECT_EQ(c.ReadWork("alice", "PQR.grd"), PqrRight);
    EXPECT_EQ(c.ReadWork("alice", "pqr.grd"), PqrRight);
}

// Under the grade file's name, a link (whatever it points to) or a FIFO
// stops the run with run-time error 5, as by hand: the checker never writes
// through a link nor replaces what is not a regular file. Each entry stays
// as it was, and what a link points to is left alone.
TEST(GradeContest, PlantedLinksAndFifosUnderTheGradeNameStopTheRun) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    Put(c.Root() + "/elsewhere/ABC.grd", "someone else's grade file");
    // Everyone's answer is right and complete, so the run can fail only on what is planted under
    // the grade file's name.
    for (const char *who : {"alice", "bob", "carol", "dave"}) SolveAbc(c, who);
    // Four kinds of entry: a link to a file outside, a link to a FIFO, a FIFO itself and a link to
    // a device that never ends. Opening a FIFO blocks until the other end is opened too, so code
    // that simply opened these names could hang instead of failing.
    symlink((c.Root() + "/elsewhere/ABC.grd").c_str(), (c.Contestant("alice") + "/ABC.grd").c_str());
    mkfifo((c.Contestant("bob") + "/pipe").c_str(), 0666);
    symlink("pipe", (c.Contestant("bob") + "/ABC.grd").c_str());
    mkfifo((c.Contestant("carol") + "/ABC.grd").c_str(), 0666);
    symlink("/dev/zero", (c.Contestant("dave") + "/ABC.grd").c_str());
    Ran ran = RunGradeContest({"--task=" + abc, "-C", c.Contestants()}, {}, 60);
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    for (const char *who : {"alice", "bob", "carol", "dave"})
        EXPECT_TRUE(std::regex_search(ran.Out, std::regex(std::string("\n +") + who +
                                                          " +not read: checker stopped: run-time error 5 at C4FF:[0-9A-F]{4}\n")))
            << who << ran.Out;
    // read_symlink looks at the link itself, so a link replaced by a regular file is noticed even
    // if the content were the same. The file it points to is compared separately below.
    EXPECT_EQ(std::filesystem::read_symlink(c.Contestant("alice") + "/ABC.grd"), c.Root() + "/elsewhere/ABC.grd");
    EXPECT_EQ(std::filesystem::read_symlink(c.Contestant("bob") + "/ABC.grd"), "pipe");
    EXPECT_TRUE(std::filesystem::is_fifo(c.Contestant("carol") + "/ABC.grd"));
    EXPECT_EQ(std::filesystem::read_symlink(c.Contestant("dave") + "/ABC.grd"), "/dev/zero");
    EXPECT_EQ(Read(c.Root() + "/elsewhere/ABC.grd"), "someone else's grade file");
    EXPECT_TRUE(std::filesystem::is_fifo(c.Contestant("bob") + "/pipe"));
    ExpectNoLeftovers(c, {"alice", "bob", "carol", "dave"});
}

TEST(GradeContest, DirectoryUnderTheGradeNameStaysAndTheRunFails) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    // The directory has something in it, because an empty one could be removed or replaced by a
    // rename, while one with content resists both.
    std::filesystem::create_directories(c.Contestant("alice") + "/ABC.grd/inside");
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice")});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_TRUE(std::regex_search(ran.Out, std::regex("\n +alice +not read: checker stopped: run-time error 5 at "
                                                      "C4FF:[0-9A-F]{4}\n")))
        << ran.Out;
    EXPECT_TRUE(std::filesystem::is_directory(c.Contestant("alice") + "/ABC.grd/inside"));
    ExpectNoLeftovers(c, {"alice"});
}

TEST(GradeContest, HangingCheckerIsKilled) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    // It starts a process of its own that holds its console open, too.
    const std::string hang = c.AddFakeTask("HANG", "sleep 1000 &\nsleep 1000");
    SolveAbc(c, "alice");
    SolveAbc(c, "bob");
    c.PutWork("alice", "HANG.grd", "the old grade file");
    Ran ran = RunGradeContest({"--task=" + abc, "--task=" + hang, "--timeout=1", c.Contestant("alice"), c.Contestant("bob")},
                              {}, 60);
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    // Far below the 1000 seconds of the sleeps, yet generous beside the limit of 1 second for each
    // of the two hanging runs, so that a slow machine does not fail the test.
    EXPECT_LT(ran.Seconds, 20);
    // The header counts the contest file's test, though no grade file was read.
    EXPECT_TRUE(Contains(ran.Out, "Task HANG: 2 contestants, 1 test, 2 grade files not read\n\n"
                                  "rank contestant 1  total  seconds\n"
                                  "     alice       not read: killed after 1 s\n"
                                  "     bob         not read: killed after 1 s\n"))
        << ran.Out;
    EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      +      1     0.99\n")) << ran.Out;
    EXPECT_EQ(c.ReadWork("alice", "HANG.grd"), "the old grade file");
    // Bob had no grade file before, so none may remain after the kill, just as alice's old one has
    // to be there again. The ABC task graded in the same call is not affected.
    EXPECT_FALSE(std::filesystem::exists(c.Contestant("bob") + "/HANG.grd"));
    EXPECT_TRUE(Contains(ran.Err, "killed after the time limit: 2)")) << ran.Err;
    ExpectNoLeftovers(c, {"alice", "bob"});
}

// Ctrl-C while checkers run: nothing more starts, the running ones end (by
// the interrupt, or killed when they ignore it), every old grade file is as
// it was, the private copies are gone, and no results are written.
struct InterruptCase {
    const char *Name;
    std::string Script;
};
void PrintTo(const InterruptCase &c, std::ostream *out) { *out << c.Name; }

class Interrupt : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupt, LeavesEveryOldGradeFile) {
    ContestDir c;
    // Each run leaves a mark that it has begun, outside every contestant's
    // directory.
    std::filesystem::create_directory(c.Root() + "/begun");
    // Creates an empty file named by the shell's process number, which differs between running
    // checkers, so counting the files counts the runs begun. The $$ stands outside the single
    // quotes, or the shell would not expand it.
    const std::string slow = c.AddFakeTask("SLOW", ": > '" + c.Root() + "/begun/'$$\n" + GetParam().Script);
    std::vector<std::string> who;
    for (int i = 0; i < 6; ++i) {
        who.push_back("c" + std::to_string(i));
        c.PutWork(who.back(), "SLOW.grd", "old grade of " + who.back());
    }
    // With -j3 and checkers that do not end by themselves, three marks are also the most there can
    // be before the interrupt. That is why the summary can be expected to say exactly 3 of 6 runs.
    auto threeBegun = [&] {
        return std::distance(std::filesystem::directory_iterator(c.Root() + "/begun"), {}) >= 3;
    };
    Ran ran = RunGradeContest({"--task=" + slow, "-j3", "-C", c.Contestants()}, threeBegun, 60);
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl-C.
    EXPECT_EQ(ran.Status, 130) << ran.Err;
    EXPECT_LT(ran.Seconds, 20);
    EXPECT_EQ(ran.Out, "");
    for (const std::string &name : who) EXPECT_EQ(c.ReadWork(name, "SLOW.grd"), "old grade of " + name);
    ExpectNoLeftovers(c, who);
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: interrupted after 3 of 6 runs")) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, ": 0 ended with 0, 3 failed (interrupted: 3)\n")) << ran.Err;
}

// With exec the sleep takes the shell's place, and SIGINT ends it at once. In the second case the
// ignored signal is inherited by the sleep, so neither process reacts and only a kill ends them.
const InterruptCase InterruptCases[] = {
    {"CheckerEndsOnIt", "exec sleep 1000"},
    {"CheckerIgnoresIt", "trap '' INT\nsleep 1000"},
};

INSTANTIATE_TEST_SUITE_P(GradeContest, Interrupt, ::testing::ValuesIn(InterruptCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GradeContest, InterruptAmongRealRunsLeavesOldOrNewNeverNone) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    std::vector<std::string> who;
    // Many short runs, so that the interrupt, sent once c000 has its new grade file, still finds
    // others waiting. The zero-padded numbers make name order the same as number order, and c399
    // fits the eight bytes with its NUL.
    for (int i = 0; i < 400; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "c%03d", i);
        who.push_back(name);
        SolveAbc(c, name);
        c.PutWork(name, "ABC.grd", "old");
    }
    auto firstGraded = [&] { return c.ReadWork("c000", "ABC.grd") == AbcRight; };
    Ran ran = RunGradeContest({"--task=" + abc, "-j4", "-C", c.Contestants()}, firstGraded, 60);
    EXPECT_EQ(ran.Status, 130) << ran.Err;
    std::size_t graded = 0, old = 0;
    for (const std::string &name : who) {
        const std::string grade = c.ReadWork(name, "ABC.grd");
        // There are two allowed states, the whole new file or the whole old one. Anything else,
        // such as a half-written file, is reported with the contestant's name.
        if (grade == AbcRight) ++graded;
        else if (grade == "old") ++old;
        else ADD_FAILURE() << name << " has " << ::testing::PrintToString(grade);
    }
    // At least one of each shows that the interrupt fell in the middle of the contest; with all
    // old or all new files the loop above would have proved little.
    EXPECT_GE(graded, 1u);
    EXPECT_GE(old, 1u);
    ExpectNoLeftovers(c, who);
}

// What grade-contest refuses before it runs anything.
struct RefusalCase {
    const char *Name;
    // Makes the contest's odd part and gives the arguments; ABC's test
    // directory and alice (with an old grade file) exist already.
    std::function<std::vector<std::string>(const ContestDir &, const std::string &abc)> Arguments;
    std::string Complaint;
};
void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.Name; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// Every case names alice or keeps her directory, with a right solution and an old grade file. If a
// run were started before the refusal, the old file would be replaced or a grade file would turn
// up in the test directory or its sub, which one of the cases uses as a contestant.
TEST_P(Refusals, RunNothing) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    c.PutWork("alice", "ABC.grd", "old");
    Ran ran = RunGradeContest(GetParam().Arguments(c, abc));
    EXPECT_EQ(ran.Status, 2) << ran.Err;
    EXPECT_TRUE(Contains(ran.Err, GetParam().Complaint)) << ran.Err;
    EXPECT_EQ(ran.Out, "");
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), "old");
    EXPECT_FALSE(std::filesystem::exists(abc + "/ABC.grd"));
    EXPECT_FALSE(std::filesystem::exists(abc + "/sub/ABC.grd"));
}

const RefusalCase RefusalCases[] = {
    {"ContestantIsTheTestDirectory",
     [](const ContestDir &c, const std::string &abc) {
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice"), abc};
     },
     "is or lies inside the test directory"},
    {"ContestantInsideTheTestDirectory",
     [](const ContestDir &c, const std::string &abc) {
         std::filesystem::create_directory(abc + "/sub");
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice"), abc + "/sub"};
     },
     "is or lies inside the test directory"},
    {"ContestantThroughALinkIntoTheTestDirectory",
     [](const ContestDir &c, const std::string &abc) {
         // The path itself lies outside the test directory, so the refusal depends on following
         // the link before comparing.
         symlink(abc.c_str(), (c.Root() + "/sneaky").c_str());
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice"), c.Root() + "/sneaky"};
     },
     "is or lies inside the test directory"},
    {"TestDirectoryInsideAContestant",
     [](const ContestDir &c, const std::string &) {
         // The reverse nesting: a complete task of its own, with checker and contest file, inside
         // alice's directory. It has to be complete, or the refusal would be about the missing
         // checker or section instead.
         const std::string inside = c.Contestant("alice") + "/tests";
         std::filesystem::create_directories(inside);
         std::filesystem::copy_file(CHECKER_PROGRAM, inside + "/XYZ.exe");
         Put(inside + "/verseny.dat", CrLf({"1", "XYZ", "1", "1", "1", "1"}));
         return std::vector<std::string>{"--task=" + inside, c.Contestant("alice")};
     },
     "lies inside the contestant directory"},
    {"SameContestantTwice",
     [](const ContestDir &c, const std::string &abc) {
         // Two different paths to one directory. Comparing the names as given would miss it, and
         // two runs would then write the same grade file.
         symlink(c.Contestant("alice").c_str(), (c.Root() + "/again").c_str());
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice"), c.Root() + "/again"};
     },
     "is named twice"},
    {"NoSectionForTheTask",
     [](const ContestDir &c, const std::string &abc) {
         // Overwrites the contest file with one that knows XYZ alone, while the checker is still
         // ABC.exe; the task's name comes from the checker and finds no section.
         Put(abc + "/verseny.dat", CrLf({"1", "XYZ", "1", "1", "1", "1"}));
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice")};
     },
     "verseny.dat: no section is named ABC"},
    {"NoContestFile",
     [](const ContestDir &c, const std::string &abc) {
         std::filesystem::remove(abc + "/verseny.dat");
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice")};
     },
     "verseny.dat: no such file"},
    {"TwoCheckers",
     [](const ContestDir &c, const std::string &abc) {
         // The extension in capitals counts as a checker too, so the directory now holds two.
         std::filesystem::copy_file(CHECKER_PROGRAM, abc + "/XYZ.EXE");
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice")};
     },
     "holds several checkers (ABC.exe, XYZ.EXE)"},
    {"NoChecker",
     [](const ContestDir &c, const std::string &abc) {
         std::filesystem::remove(abc + "/ABC.exe");
         return std::vector<std::string>{"--task=" + abc, c.Contestant("alice")};
     },
     "holds no checker"},
    {"PathsTooLongForTheChecker",
     [](const ContestDir &c, const std::string &abc) {
         // The long directory makes the limit certain to be passed: a slash and 60 letters are 61
         // bytes, and /ABC/verseny.dat adds 16, which makes 77 before the root is counted. The
         // rename moves the whole task, so apart from its place it stays valid.
         const std::string deep = c.Root() + "/" + std::string(60, 'd');
         std::filesystem::create_directory(deep);
         std::filesystem::rename(abc, deep + "/ABC");
         return std::vector<std::string>{"--task=" + deep + "/ABC", c.Contestant("alice")};
     },
     "the checker reads file names of at most 79 bytes"},
    {"CsvInsideAContestant",
     [](const ContestDir &c, const std::string &abc) {
         return std::vector<std::string>{"--task=" + abc, "--csv=" + c.Contestant("alice"), c.Contestant("alice")};
     },
     "lies inside a contestant's directory"},
    {"CsvInsideTheTestDirectory",
     [](const ContestDir &c, const std::string &abc) {
         return std::vector<std::string>{"--task=" + abc, "--csv=" + abc, c.Contestant("alice")};
     },
     "lies inside the test directory"},
};

INSTANTIATE_TEST_SUITE_P(GradeContest, Refusals, ::testing::ValuesIn(RefusalCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Usage errors: exit status 2 and the complaint.
struct UsageCase {
    const char *Name;
    std::vector<std::string> Arguments;
    std::string Complaint;
};
void PrintTo(const UsageCase &c, std::ostream *out) { *out << c.Name; }

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Needs no ContestDir: the arguments are refused before any directory is graded, so /tmp serves
// for both task and contestant. The complaint has to be followed directly by the usage text, and
// standard output stays empty.
TEST_P(UsageErrors, ExitWithTwo) {
    Ran ran = RunGradeContest(GetParam().Arguments);
    EXPECT_EQ(ran.Status, 2);
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: " + GetParam().Complaint + "\nusage: grade-contest")) << ran.Err;
    EXPECT_EQ(ran.Out, "");
}

// An empty value counts as no value. The messages name the option in the form it was typed, -j or
// --jobs. In NegativeTime the word -1 is taken as the value of --timeout although it begins with a
// dash, so the complaint is about the range and not about an unknown option.
const UsageCase UsageCases[] = {
    {"NoTask", {"/tmp"}, "no task given (--task=TESTDIR)"},
    {"NoContestant", {"--task=/tmp"}, "no contestant directory given"},
    {"UnknownOption", {"--fast", "/tmp"}, "unknown option --fast"},
    {"MissingValue", {"/tmp", "--task"}, "--task needs a value"},
    {"EmptyValue", {"--task=", "/tmp"}, "--task needs a value"},
    {"NoJobs", {"-j0", "--task=/tmp", "/tmp"}, "-j takes a number of checkers from 1 to 4096"},
    {"JobsNotANumber", {"--jobs=many", "--task=/tmp", "/tmp"}, "--jobs takes a number of checkers from 1 to 4096"},
    {"NoTime", {"--timeout=0", "--task=/tmp", "/tmp"}, "--timeout takes seconds above 0, at most 86400"},
    {"NegativeTime", {"--timeout", "-1", "--task=/tmp", "/tmp"}, "--timeout takes seconds above 0, at most 86400"},
    {"CsvTwice", {"--csv=/tmp", "--csv=/tmp", "--task=/tmp", "/tmp"}, "--csv given twice"},
    {"MissingList", {"--list=/nonexistent/list", "--task=/tmp"}, "/nonexistent/list: cannot be read"},
};

INSTANTIATE_TEST_SUITE_P(GradeContest, UsageErrors, ::testing::ValuesIn(UsageCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GradeContest, HelpAndVersion) {
    // Help that was asked for goes to standard output with status 0, unlike the usage text after
    // an error, which goes to standard error with status 2.
    Ran help = RunGradeContest({"--help"});
    EXPECT_EQ(help.Status, 0);
    const std::string usage = "usage: grade-contest --task=TESTDIR... [OPTION]... [DIR]...\n";
    EXPECT_EQ(help.Out.substr(0, usage.size()), usage);
    EXPECT_TRUE(Contains(help.Out, "Exit status: 0 when every run ended with 0")) << help.Out;
    Ran version = RunGradeContest({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "grade-contest 1.0.0\n");
}

TEST(GradeContest, OptionValuesInEveryForm) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    // Together the forms cover a value joined with an equals sign, one given as the next word and
    // one joined to a short option, besides seconds with a fraction and a call that leaves the
    // timeout out.
    const std::vector<std::vector<std::string>> forms = {
        {"--task=" + abc, "--jobs=2", "--timeout=30"},
        {"--task", abc, "--jobs", "2", "--timeout", "30"},
        {"-t" + abc, "-j2", "--timeout", "30.5"},
        {"-t", abc, "-j", "2"},
    };
    // Taken by value, because the contestant is appended to each list. The two dashes end the
    // options, so the word after them is a directory whatever it begins with.
    for (std::vector<std::string> arguments : forms) {
        arguments.insert(arguments.end(), {"--", c.Contestant("alice")});
        Ran ran = RunGradeContest(arguments);
        EXPECT_EQ(ran.Status, 0) << ::testing::PrintToString(arguments) << ran.Err;
        EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      +      1     0.99\n")) << ran.Out;
    }
}

TEST(GradeContest, ClosedOutputIsExitTwoNotASignal) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice")}, {}, 60, true);
    // Writing to a closed pipe normally kills a program by SIGPIPE. No signal together with status
    // 2 shows that the failed write was noticed and reported instead.
    EXPECT_EQ(ran.Signal, 0);
    EXPECT_EQ(ran.Status, 2);
    EXPECT_TRUE(Contains(ran.Err, "grade-contest: standard output cannot be written\n")) << ran.Err;
    // The grade files are written by the runs, before the tables are printed, so losing the output
    // does not lose the grading.
    EXPECT_EQ(c.ReadWork("alice", "ABC.grd"), AbcRight);
}

TEST(GradeContest, MissingContestantDirectoryGetsARow) {
    ContestDir c;
    const std::string abc = AddAbc(c);
    SolveAbc(c, "alice");
    Put(c.Root() + "/plain", "");
    // Ghost was never created and plain is a regular file. Neither stops the contest: each gets a
    // row without rank or score below the graded ones, with its own reason, and makes the status
    // 1. The row's name is the last part of the path, also for a contestant outside the common
    // directory.
    Ran ran = RunGradeContest({"--task=" + abc, c.Contestant("alice"), c.Contestant("ghost"), c.Root() + "/plain"});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_TRUE(Contains(ran.Out, "\n   1 alice      +      1     0.99\n"
                                  "     ghost       not read: no such directory\n"
                                  "     plain       not read: not a directory\n"))
        << ran.Out;
}

}  // namespace
