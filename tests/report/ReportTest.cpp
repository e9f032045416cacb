// Whole reports over throw-away contestant directories: the example
// contest's table, CSV and decoded text, every verdict, the order of ties,
// names with spaces and non-ASCII bytes, bad grade files, and the command
// line's exit statuses. (What a checker cannot have written, and the faults
// of the CSV's place, are in IntegrityTest.cpp.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "report/Command.h"

namespace fs = std::filesystem;

namespace {

using namespace report_test;

// Builds small contestant directories, runs the report on them and compares exit status, standard
// output, standard error and CSV file with literal text, byte for byte in most cases. A test that
// needs files owns a TempDir, fills it through Contestant, Put or PlaceExamples, passes the paths
// to Report, and must read any CSV back before the TempDir goes out of scope. Report runs the
// command line inside the test process; one test starts the built binary through a shell instead.
// Three statuses recur: 0 when the grade files were read, 1 when one could not be, 2 when the
// command line is refused. The tests share only constant tables, and the one that changes the
// process's working directory puts it back.
const fs::path Examples = EXAMPLES_DIR;

// These names serve both as directory names under expected and as the contestant names in the
// report. They stand in alphabetical order, which is not the order of the expected table, so a
// report that merely kept the order of its arguments would fail.
const char *const ExampleNames[] = {"correct",         "format_error", "missing_output", "missing_program",
                                    "repeated",        "time_limit",   "too_many",       "wrong_set"};

// Each example contestant's expected grade file of task ABC placed as ABC.grd
// in a contestant directory of its name.
std::vector<std::string> PlaceExamples(const TempDir &dir) {
    std::vector<std::string> directories;
    // ReadBytes gives an empty string for a file it cannot read, so a missing example does not
    // stop here. It becomes an empty ABC.grd, and shows later as a "not read" row and status 1.
    for (const char *name : ExampleNames)
        directories.push_back(dir.Contestant(name, ReadBytes((Examples / "expected" / name / "ABC.grd").string())));
    return directories;
}

// Tests append this to a table's last row, so a change to one verdict letter or its wording is
// made here once. It is a std::string and not a plain literal so that + can join it to the
// literals before it.
const std::string Legend =
    "\n"
    "Verdicts:\n"
    "  +  correct\n"
    "  W  wrong answer\n"
    "  F  format error in the output\n"
    "  M  too many numbers\n"
    "  L  more output than expected\n"
    "  U  less output than expected\n"
    "  P  a number outside the tolerance\n"
    "  R  the row's line is missing\n"
    "  T  time limit exceeded\n"
    "  O  no output file\n"
    "  X  no program file\n"
    "  S  test error: time file not found\n"
    "  I  test error: test input not found\n"
    "  E  test error: expected output not found\n"
    "  -  no message (not judged)\n"
    "  ?  another message (listed below the table)\n";

TEST(ExampleContest, Table) {
    TempDir dir;
    std::vector<std::string> arguments = {"ABC"};
    for (const std::string &d : PlaceExamples(dir)) arguments.push_back(d);
    Result result = Report(arguments);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out,
              "Task ABC: 8 contestants, 3 tests\n"
              "\n"
              "rank contestant      1 2 3  total  seconds\n"
              "   1 correct         + + +      3     4.45\n"
              "   2 missing_output  + + O      2     4.45\n"
              "   2 time_limit      + T +      2     5.16\n"
              "   4 format_error    F F +      1     4.45\n"
              "   4 repeated        W + W      1     4.45\n"
              "   4 too_many        M M +      1     4.45\n"
              "   7 missing_program X - -      0        -\n"
              "   7 wrong_set       W W W      0     4.45\n" +
                  Legend);
}

// The CSV lines follow the order of the table, not that of the arguments, and within a contestant
// they go by test. Messages come out as UTF-8, each line ends in CR LF, and the run column stays
// empty because no record lies beside these grade files. A time of -1 is kept in the ticks column
// but leaves the seconds empty, so that it cannot be added up as a real time.
TEST(ExampleContest, Csv) {
    TempDir dir;
    std::vector<std::string> arguments = {"ABC", "--csv", dir.Path("results.csv")};
    for (const std::string &d : PlaceExamples(dir)) arguments.push_back(d);
    Result result = Report(arguments);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(ReadBytes(dir.Path("results.csv")),
              "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n"
              "correct,1,1,1,correct,HELYES,18,0.99,\r\n"
              "correct,2,1,1,correct,HELYES,27,1.48,\r\n"
              "correct,3,1,1,correct,HELYES,36,1.98,\r\n"
              "missing_output,1,1,1,correct,HELYES,18,0.99,\r\n"
              "missing_output,2,1,1,correct,HELYES,27,1.48,\r\n"
              "missing_output,3,1,0,no_output,HIBA: Nincs output állomány,36,1.98,\r\n"
              "time_limit,1,1,1,correct,HELYES,18,0.99,\r\n"
              "time_limit,2,1,0,time_limit,HIBA: Időlimit túllépés,40,2.20,\r\n"
              "time_limit,3,1,1,correct,HELYES,36,1.98,\r\n"
              "format_error,1,1,0,format_error,HIBA: Output formátum hiba,18,0.99,\r\n"
              "format_error,2,1,0,format_error,HIBA: Output formátum hiba,27,1.48,\r\n"
              "format_error,3,1,1,correct,HELYES,36,1.98,\r\n"
              "repeated,1,1,0,wrong_answer,HIBA: A megoldás hibás,18,0.99,\r\n"
              "repeated,2,1,1,correct,HELYES,27,1.48,\r\n"
              "repeated,3,1,0,wrong_answer,HIBA: A megoldás hibás,36,1.98,\r\n"
              "too_many,1,1,0,too_many_numbers,HIBA: Több számot írt ki,18,0.99,\r\n"
              "too_many,2,1,0,too_many_numbers,HIBA: Több számot írt ki,27,1.48,\r\n"
              "too_many,3,1,1,correct,HELYES,36,1.98,\r\n"
              "missing_program,1,1,0,no_program,HIBA: nincs EXE állomány!,-1,,\r\n"
              "missing_program,2,1,0,not_judged,,-1,,\r\n"
              "missing_program,3,1,0,not_judged,,-1,,\r\n"
              "wrong_set,1,1,0,wrong_answer,HIBA: A megoldás hibás,18,0.99,\r\n"
              "wrong_set,2,1,0,wrong_answer,HIBA: A megoldás hibás,27,1.48,\r\n"
              "wrong_set,3,1,0,wrong_answer,HIBA: A megoldás hibás,36,1.98,\r\n");
}

// Name picks the directory under expected and also becomes the suffix of the test's name, so it
// must be unique and hold only letters, digits and underscores. Text is the whole standard output,
// with nothing left out.
struct TextCase {
    const char *Name;
    const char *Text;
};

// A failure names the row rather than its bytes.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.Name; }

// A message with non-ASCII bytes is shown decoded and then again with those bytes escaped; a pure
// ASCII one such as HELYES is shown once. One message can mix encodings: in "megold\xE1s hib\xA0s"
// both \xE1 and \xA0 stand for á, so decoding a whole message with a single code page would give a
// wrong letter. Line ends become plain LF, while the blank after the last time and the one before
// an empty message are kept. The doubled backslashes here are characters of the expected output,
// not bytes.
const TextCase TextCases[] = {
    {"correct", "  1  1  1\n 1.1 HELYES\n 2.1 HELYES\n 3.1 HELYES\n18 27 36 \n"},
    {"format_error",
     "  0  0  1\n"
     " 1.1 HIBA: Output formátum hiba   (bytes: HIBA: Output form\\xE1tum hiba)\n"
     " 2.1 HIBA: Output formátum hiba   (bytes: HIBA: Output form\\xE1tum hiba)\n"
     " 3.1 HELYES\n18 27 36 \n"},
    {"missing_output",
     "  1  1  0\n 1.1 HELYES\n 2.1 HELYES\n"
     " 3.1 HIBA: Nincs output állomány   (bytes: HIBA: Nincs output \\xE1llom\\xE1ny)\n18 27 36 \n"},
    {"missing_program",
     "  0  0  0\n 1.1 HIBA: nincs EXE állomány!   (bytes: HIBA: nincs EXE \\xE1llom\\xE1ny!)\n 2.1 \n 3.1 \n"
     "-1 -1 -1 \n"},
    {"repeated",
     "  0  1  0\n 1.1 HIBA: A megoldás hibás   (bytes: HIBA: A megold\\xE1s hib\\xA0s)\n 2.1 HELYES\n"
     " 3.1 HIBA: A megoldás hibás   (bytes: HIBA: A megold\\xE1s hib\\xA0s)\n18 27 36 \n"},
    {"time_limit",
     "  1  0  1\n 1.1 HELYES\n 2.1 HIBA: Időlimit túllépés   (bytes: HIBA: Id\\xF5limit t\\xFAll\\xE9p\\xE9s)\n"
     " 3.1 HELYES\n18 40 36 \n"},
    {"too_many",
     "  0  0  1\n"
     " 1.1 HIBA: Több számot írt ki   (bytes: HIBA: T\\x94bb sz\\xA0mot \\xA1rt ki)\n"
     " 2.1 HIBA: Több számot írt ki   (bytes: HIBA: T\\x94bb sz\\xA0mot \\xA1rt ki)\n"
     " 3.1 HELYES\n18 27 36 \n"},
    {"wrong_set",
     "  0  0  0\n 1.1 HIBA: A megoldás hibás   (bytes: HIBA: A megold\\xE1s hib\\xA0s)\n"
     " 2.1 HIBA: A megoldás hibás   (bytes: HIBA: A megold\\xE1s hib\\xA0s)\n"
     " 3.1 HIBA: A megoldás hibás   (bytes: HIBA: A megold\\xE1s hib\\xA0s)\n18 27 36 \n"},
};

class ExampleText : public testing::TestWithParam<TextCase> {};

// Only one contestant is placed, as --text takes a single directory. The text is printed without
// the table's heading or its legend, which is why the comparison is with Text alone.
TEST_P(ExampleText, DecodesEveryMessage) {
    TempDir dir;
    const std::string name = GetParam().Name;
    const std::string contestant =
        dir.Contestant(name, ReadBytes((Examples / "expected" / name / "ABC.grd").string()));
    Result result = Report({"ABC", "--text", contestant});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, GetParam().Text);
}

// The generator names each instance after its row, so a failing example can be picked out with a
// test filter instead of by its index.
INSTANTIATE_TEST_SUITE_P(ExampleContest, ExampleText, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TextCase> &info) { return info.param.Name; });

// Guards against an example directory being added without a row in TextCases. It looks in that
// direction only, and it does not look at ExampleNames, which has to be extended separately along
// with the expected table and CSV. EXPECT_TRUE lets the loop go on, so one run names every
// directory that lacks a row.
TEST(ExampleContest, EveryExampleHasItsTextCase) {
    for (const auto &entry : fs::directory_iterator(Examples / "expected")) {
        bool found = false;
        for (const TextCase &c : TextCases) found = found || entry.path().stem() == c.Name;
        EXPECT_TRUE(found) << entry.path();
    }
}

// One file with every message the checker writes, an empty one and another.
const std::string EveryVerdict =
    "  1  0  0  0  0  0  0  0  0  0  0  0\r\n"
    " 1.1 HELYES\r\n"
    " 2.1 HIBA: A megold\xE1s hib\xA0s\r\n"
    " 3.1 HIBA: Output form\xE1tum hiba\r\n"
    " 4.1 HIBA: T\x94"
    "bb sz\xA0mot \xA1rt ki\r\n"
    " 5.1 HIBA: Id\xF5limit t\xFAll\xE9p\xE9s\r\n"
    " 6.1 HIBA: Nincs output \xE1llom\xE1ny\r\n"
    " 7.1 HIBA: nincs EXE \xE1llom\xE1ny!\r\n"
    " 8.1 TEST ERROR: Time file not found\r\n"
    " 9.1 TEST ERROR: Test input not found\r\n"
    "10.1 TEST ERROR: Test output not found\r\n"
    "11.1 \r\n"
    "12.1 Hib\xA0s, \"x\"\x81\r\n"
    "1 2 3 4 5 6 7 8 -1 10 11 999 \r\n";

// Only usable times enter the seconds: -1 is passed over silently, 999 is passed over with a note
// in the row. That leaves 1 to 8, 10 and 11, which make 57 ticks, and 57 / 18.2 = 3.13. Adding the
// rounded seconds of the single tests would give 3.11, so ticks must be summed before they are
// converted. Columns from test 10 on are two characters wide. Errors of the test material earn a
// note but leave the status at 0.
TEST(Verdicts, EveryVerdictInTheTable) {
    TempDir dir;
    Result result = Report({"ABC", dir.Contestant("all", EveryVerdict)});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out,
              "Task ABC: 1 contestant, 12 tests\n"
              "\n"
              "rank contestant 1 2 3 4 5 6 7 8 9 10 11 12  total  seconds\n"
              "   1 all        + W F M T O X S I  E  -  ?      1     3.13  (test 12: time 999, not counted)"
              "  (tests 8, 9, 10: test material, the organiser's)\n" +
                  Legend +
                  "\n"
                  "Other messages:\n"
                  "  all, test 12: \"Hib\\xA0s, \"x\"\\x81\"\n");
}

// Test 12 covers quoting and decoding together: the comma and the quotes force the field into
// quotes with the inner ones doubled, \xA0 becomes á, and \x81 stays as an escape. The table's
// list of other messages differs, as it shows \xA0 escaped too. Both -1 and 999 appear in the
// ticks column with the seconds left empty.
TEST(Verdicts, EveryVerdictInTheCsv) {
    TempDir dir;
    Result result = Report({"ABC", "--csv", dir.Path("r.csv"), dir.Contestant("all", EveryVerdict)});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(ReadBytes(dir.Path("r.csv")),
              "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n"
              "all,1,1,1,correct,HELYES,1,0.05,\r\n"
              "all,2,1,0,wrong_answer,HIBA: A megoldás hibás,2,0.11,\r\n"
              "all,3,1,0,format_error,HIBA: Output formátum hiba,3,0.16,\r\n"
              "all,4,1,0,too_many_numbers,HIBA: Több számot írt ki,4,0.22,\r\n"
              "all,5,1,0,time_limit,HIBA: Időlimit túllépés,5,0.27,\r\n"
              "all,6,1,0,no_output,HIBA: Nincs output állomány,6,0.33,\r\n"
              "all,7,1,0,no_program,HIBA: nincs EXE állomány!,7,0.38,\r\n"
              "all,8,1,0,test_error_time_file,TEST ERROR: Time file not found,8,0.44,\r\n"
              "all,9,1,0,test_error_input,TEST ERROR: Test input not found,-1,,\r\n"
              "all,10,1,0,test_error_expected_output,TEST ERROR: Test output not found,10,0.55,\r\n"
              "all,11,1,0,not_judged,,11,0.60,\r\n"
              "all,12,1,0,other,\"Hibás, \"\"x\"\"\\x81\",999,,\r\n");
}

// Equal totals go by name in byte order and share their rank; names with
// blanks, UTF-8 and a Latin-2 byte.
TEST(Order, TiesByNameSharingTheirRank) {
    // In byte order capitals come before small letters, so Zoe precedes a. The UTF-8 á starts with
    // \xC3 and so sorts before the lone byte \xE1. The name column is padded by characters shown,
    // not by bytes: "Kovács Éva" takes 12 bytes but fills 10 places, and \xE1 written as an escape
    // counts as four.
    TempDir dir;
    // The second score is 0 although its message is HELYES. The expected rows show + + with a
    // total of 1, which pins down that the marks come from the messages and the totals from the
    // score lines.
    const std::string one = "  1  0\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n91 0 \r\n";
    const std::string two = "  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n91 91 \r\n";
    // The literal is split after \xE1 because a hex escape takes in every hex digit that follows,
    // and the c of "cs" is one. Joined up, it would no longer be the single byte wanted.
    Result result = Report({"ABC", dir.Contestant("b", one), dir.Contestant("Kov\xE1" "cs", one),
                            dir.Contestant("Kiss Anna", two), dir.Contestant("Kovács Éva", one),
                            dir.Contestant("a", two), dir.Contestant("Zoe", two)});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out,
              "Task ABC: 6 contestants, 2 tests\n"
              "\n"
              "rank contestant 1 2  total  seconds\n"
              "   1 Kiss Anna  + +      2    10.00\n"
              "   1 Zoe        + +      2    10.00\n"
              "   1 a          + +      2    10.00\n"
              "   4 Kovács Éva + +      1     5.00\n"
              "   4 Kov\\xE1cs  + +      1     5.00\n"
              "   4 b          + +      1     5.00\n" +
                  Legend);
}

// A comma or a quote puts a name in quotes, whereas a blank alone does not. A name's byte that is
// not valid UTF-8 is escaped and not decoded as a message's would be: \xE1 stays \xE1 here but
// reads as á in a message. Zero ticks give 0.00 and not an empty field, so zero counts as a
// measured time.
TEST(Order, CsvQuotesNamesAndEscapesTheirOtherBytes) {
    TempDir dir;
    const std::string one = "  1\r\n 1.1 HELYES\r\n0 \r\n";
    Report({"ABC", "--csv", dir.Path("r.csv"), dir.Contestant("Kiss, \"Anna\"", one),
            dir.Contestant("Kov\xE1" "cs", one), dir.Contestant("Kovács Éva", one)});
    EXPECT_EQ(ReadBytes(dir.Path("r.csv")),
              "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n"
              "\"Kiss, \"\"Anna\"\"\",1,1,1,correct,HELYES,0,0.00,\r\n"
              "Kovács Éva,1,1,1,correct,HELYES,0,0.00,\r\n"
              "Kov\\xE1cs,1,1,1,correct,HELYES,0,0.00,\r\n");
}

// A bad contestant gets a row that says what is wrong; the good one beside
// it is reported as usual, and the status is 1.

// What stands under the bad contestant's name, and under its ABC.grd.
enum class BadSetting { NoDirectory, PlainFile, NoGradeFile, GradeBytes, GradeDirectory, GradeFifo };

// Grade matters for GradeBytes alone and is empty elsewhere; with GradeBytes an empty string means
// a file of no bytes, which is a case of its own. Row starts with the two blanks that part it from
// the name column.
struct BadCase {
    const char *Name;
    BadSetting Setting;
    std::string Grade;  // the bytes of ABC.grd, for GradeBytes
    const char *Row;    // the bad contestant's row, after its name column
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.Name; }

// Each GradeBytes case departs in one way from the good file "  1\r\n 1.1 HELYES\r\n18 \r\n", so
// that the complaint can be tied to one rule. WrongFieldWidth, for instance, drops one blank and
// leaves a score field of two characters where three are needed. The line number in a message is
// that of the line at fault, counted from 1.
const BadCase BadCases[] = {
    {"MissingDirectory", BadSetting::NoDirectory, "", "  not read: no such directory"},
    {"NotADirectory", BadSetting::PlainFile, "", "  not read: not a directory"},
    {"NoGradeFile", BadSetting::NoGradeFile, "", "  not read: no grade file ABC.grd"},
    {"EmptyFile", BadSetting::GradeBytes, "", "  not read: ABC.grd the file is empty"},
    {"CutShort", BadSetting::GradeBytes, "  1\r\n 1.1 HELYES\r\n18 ",
     "  not read: ABC.grd line 3: cut short, no CR LF at its end"},
    {"WrongFieldWidth", BadSetting::GradeBytes, " 1\r\n 1.1 HELYES\r\n18 \r\n",
     "  not read: ABC.grd line 1: not 1 score in fields of 3 characters"},
    {"MissingTimesLine", BadSetting::GradeBytes, "  1\r\n 1.1 HELYES\r\n",
     "  not read: ABC.grd the times line is missing: the file ends after the message line of test 1, row 1"},
    {"ExtraLine", BadSetting::GradeBytes, "  1\r\n 1.1 HELYES\r\n18 \r\n 2.1 HELYES\r\n",
     "  not read: ABC.grd line 4: a line after the times line"},
    {"ScoreNotANumber", BadSetting::GradeBytes, "  I\r\n 1.1 HELYES\r\n18 \r\n",
     "  not read: ABC.grd line 1: not 1 score in fields of 3 characters"},
    {"GradeFileIsADirectory", BadSetting::GradeDirectory, "", "  not read: ABC.grd is not a regular file (a directory)"},
    {"GradeFileIsAFifo", BadSetting::GradeFifo, "", "  not read: ABC.grd is not a regular file (a FIFO)"},
};

class BadContestant : public testing::TestWithParam<BadCase> {};

// The bad contestant is passed first and still comes last, with blanks where its rank would be.
// The heading counts it among the contestants and once more as a file not read, while the number
// of tests comes from the good one.
TEST_P(BadContestant, GetsARowSayingWhatIsWrong) {
    const BadCase &c = GetParam();
    TempDir dir;
    const std::string bad = dir.Path("bad");
    switch (c.Setting) {
    case BadSetting::NoDirectory: break;
    case BadSetting::PlainFile: dir.Put("bad", "x"); break;
    case BadSetting::NoGradeFile: fs::create_directories(bad); break;
    case BadSetting::GradeBytes:
        fs::create_directories(bad);
        dir.Put("bad/ABC.grd", c.Grade);
        break;
    // This one call makes both the contestant directory and, inside it, a directory that bears the
    // grade file's name.
    case BadSetting::GradeDirectory: fs::create_directories(bad + "/ABC.grd"); break;
    // Opening a FIFO for reading normally waits for a writer, and none comes here. The report has
    // to look at the file's type before it opens the file; otherwise this test would hang instead
    // of failing, as Report sets no time limit.
    case BadSetting::GradeFifo:
        fs::create_directories(bad);
        // An ASSERT, because without the FIFO the report would complain of a missing grade file
        // and the failure would point at the wrong place.
        ASSERT_EQ(mkfifo((bad + "/ABC.grd").c_str(), 0644), 0);
        break;
    }

    const std::string good = dir.Contestant("good", "  1\r\n 1.1 HELYES\r\n18 \r\n");
    Result result = Report({"ABC", bad, good});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out,
              "Task ABC: 2 contestants, 1 test, 1 grade file not read\n"
              "\n"
              "rank contestant 1  total  seconds\n"
              "   1 good       +      1     0.99\n"
              "     bad       " + std::string(c.Row) + "\n" + Legend);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadContestant, testing::ValuesIn(BadCases),
                         [](const testing::TestParamInfo<BadCase> &info) { return std::string(info.param.Name); });

TEST(BadFiles, CsvLineOfAFileNotRead) {
    TempDir dir;
    Result result = Report({"ABC", "--csv", dir.Path("r.csv"), dir.Contestant("cut", "  1\r\n")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(ReadBytes(dir.Path("r.csv")),
              "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n"
              "cut,,,,not_read,\"ABC.grd line 1: not a times line (each time followed by one blank), and no line "
              "follows it\",,,\r\n");
}

// With --text the reason goes to standard output, where the decoded text would have stood, and the
// status is 1 as it is for a table.
TEST(BadFiles, TextOfAFileNotRead) {
    TempDir dir;
    Result result = Report({"ABC", "--text", dir.Contestant("cut", "")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "cut: not read: ABC.grd the file is empty\n");
}

// A task without tests (no section matched) and one without score rows.
TEST(Layouts, TasksWithoutTestsOrRows) {
    // A lone CR LF is an empty times line, so "none" has no tests, while "18 27 " gives "norows"
    // two tests and no scores. Both files count as read, hence status 0 and a shared rank 1 with
    // total 0. The table takes its two columns from the contestant that has tests. Times count
    // even without scores: 45 ticks / 18.2 = 2.47. In the CSV "none" still gets one line, so no
    // contestant drops out of it.
    TempDir dir;
    Result result = Report({"ABC", "--csv", dir.Path("r.csv"), dir.Contestant("none", "\r\n"),
                            dir.Contestant("norows", "18 27 \r\n")});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out,
              "Task ABC: 2 contestants, 2 tests\n"
              "\n"
              "rank contestant 1 2  total  seconds\n"
              "   1 none                0        -  (no tests in the grade file)\n"
              "   1 norows     - -      0     2.47\n" +
                  Legend);
    EXPECT_EQ(ReadBytes(dir.Path("r.csv")),
              "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n"
              "none,,,0,no_tests,,,,\r\n"
              "norows,1,,0,not_judged,,18,0.99,\r\n"
              "norows,2,,0,not_judged,,27,1.48,\r\n");
}

// The record of the runs beside a grade file marks each test's CSV line at
// its end (crashed, memory, time, or empty), on every row of a test, and
// changes no score or verdict: a record that says a correct test was ended
// at the time limit still leaves it correct. A contestant without a record
// and a record that is not run-contest's leave the column empty.
TEST(Layouts, RunMarksInTheCsv) {
    TempDir dir;
    // Two score rows over four tests, read across: the first gives 1 0 1 0 and the second 1 0 0 0,
    // a total of 3. The messages go the other way, test by test, with 2.1 and 2.2 for the two rows
    // of test 2. The CSV follows the order of the messages.
    const std::string grade = "  1  0  1  0\r\n  1  0  0  0\r\n 1.1 HELYES\r\n 1.2 HELYES\r\n 2.1 HIBA: A megold\xE1s hib\xA0s\r\n"
                              " 2.2 HIBA: A megold\xE1s hib\xA0s\r\n 3.1 HELYES\r\n 3.2 HIBA: A megold\xE1s hib\xA0s\r\n"
                              " 4.1 HIBA: Id\xF5limit t\xFAll\xE9p\xE9s\r\n 4.2 HIBA: Id\xF5limit t\xFAll\xE9p\xE9s\r\n18 18 18 999 \r\n";
    const std::string marked = dir.Contestant("marked", grade);
    // The four lines cover the four possible marks: a time limit gives time, a signal without a
    // limit gives crashed, a memory limit gives memory, and a normal exit without a limit gives
    // nothing. Test 1 ends with exit:0 and is still marked time, so the limit counts even when the
    // exit looks normal.
    dir.Put("marked/ABC.run",
            "run-contest record 1\n1 end=exit:0 limit=time\n2 end=signal:11 limit=-\n3 end=exit:1 limit=memory\n"
            "4 end=exit:0 limit=-\n");
    const std::string stranger = dir.Contestant("stranger", "  1\r\n 1.1 HELYES\r\n18 \r\n");
    // The second line would mean a mark if it stood in a real record. Its column must stay empty
    // because the first line is not the record's heading, so the heading has to be checked before
    // any other line is used.
    dir.Put("stranger/ABC.run", "not a record\n1 end=signal:11 limit=time\n");
    const std::string plain = dir.Contestant("plain", "  1\r\n 1.1 HELYES\r\n18 \r\n");
    Result result = Report({"ABC", "--csv", dir.Path("r.csv"), marked, stranger, plain});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(ReadBytes(dir.Path("r.csv")),
              "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n"
              "marked,1,1,1,correct,HELYES,18,0.99,time\r\n"
              "marked,1,2,1,correct,HELYES,18,0.99,time\r\n"
              "marked,2,1,0,wrong_answer,HIBA: A megoldás hibás,18,0.99,crashed\r\n"
              "marked,2,2,0,wrong_answer,HIBA: A megoldás hibás,18,0.99,crashed\r\n"
              "marked,3,1,1,correct,HELYES,18,0.99,memory\r\n"
              "marked,3,2,0,wrong_answer,HIBA: A megoldás hibás,18,0.99,memory\r\n"
              "marked,4,1,0,time_limit,HIBA: Időlimit túllépés,999,,\r\n"
              "marked,4,2,0,time_limit,HIBA: Időlimit túllépés,999,,\r\n"
              "plain,1,1,1,correct,HELYES,18,0.99,\r\n"
              "stranger,1,1,1,correct,HELYES,18,0.99,\r\n");
}

// A plain filename() on these paths would give an empty name for the trailing slashes and "." for
// the second form, so the report has to tidy the path before it takes the name.
TEST(DirectoryArguments, NameIsTheLastPathPart) {
    TempDir dir;
    const std::string one = "  1\r\n 1.1 HELYES\r\n0 \r\n";
    const std::string alice = dir.Contestant("alice", one);
    Result result = Report({"ABC", alice + "//"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_NE(result.Out.find("\n   1 alice      +      1     0.00\n"), std::string::npos) << result.Out;
    result = Report({"ABC", alice + "/."});
    EXPECT_NE(result.Out.find("\n   1 alice      +      1     0.00\n"), std::string::npos) << result.Out;
}

// Arguments leaves out the program's own name, so an empty list stands for a command typed with
// nothing after it.
struct UsageCase {
    const char *Name;
    std::vector<std::string> Arguments;
    const char *Complaint;  // the first line on standard error
};

// A failure names the row rather than its bytes.
void PrintTo(const UsageCase &c, std::ostream *os) { *os << c.Name; }

// The directories named here, such as d and e, are not created. Each case must still end in a
// usage error and not in a "not read" row, so the command line is checked before directories are
// looked at. Both spellings of an option count as the same one: --contest=a followed by --contest
// b is "given twice", and --csv= with nothing after it is the same as a missing value.
const UsageCase UsageCases[] = {
    {"Nothing", {}, "grade-report: no TASK given"},
    {"NoDirectory", {"ABC"}, "grade-report: no contestant directory given"},
    {"UnknownOption", {"ABC", "--htm", "d"}, "grade-report: unknown option --htm"},
    {"CsvWithoutFile", {"ABC", "d", "--csv"}, "grade-report: --csv needs a value"},
    {"CsvTwice", {"ABC", "--csv", "a", "--csv", "b", "d"}, "grade-report: --csv given twice"},
    {"TextWithOtherDirectories", {"ABC", "--text", "d", "e"}, "grade-report: --text takes one directory and no others"},
    {"TextWithCsv", {"ABC", "--text", "d", "--csv", "f"}, "grade-report: --text and --csv do not go together"},
    {"TaskIsAPath", {"t/ABC", "d"}, "grade-report: TASK is a task name such as ABC, not a path"},
    {"TaskIsEmpty", {"", "d"}, "grade-report: TASK is empty"},
    {"EmptyValueAfterEquals", {"ABC", "--csv=", "d"}, "grade-report: --csv needs a value"},
    {"ContestTwice", {"ABC", "--contest=a", "--contest", "b", "d"}, "grade-report: --contest given twice"},
    {"FlagWithAValue", {"ABC", "--csv-hu=yes", "--csv", "f", "d"}, "grade-report: --csv-hu takes no value"},
    {"HungarianWithoutCsv", {"ABC", "--csv-hu", "d"}, "grade-report: --csv-hu goes with --csv"},
};

class UsageError : public testing::TestWithParam<UsageCase> {};

// Standard output must stay empty, so that a script that captures the table never takes a
// complaint for one. Only the first line of standard error is compared in full; the usage line may
// stand anywhere after it.
TEST_P(UsageError, ExitsWith2) {
    Result result = Report(GetParam().Arguments);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), GetParam().Complaint);
    EXPECT_NE(result.Err.find("usage: grade-report TASK [--contest FILE] [--csv FILE|-] [--csv-hu] [--json FILE]\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, UsageError, testing::ValuesIn(UsageCases),
                         [](const testing::TestParamInfo<UsageCase> &info) { return info.param.Name; });

// The directory is given by its bare name from inside its parent, since a full path would not
// begin with dashes and would test nothing. The working directory belongs to the whole process, so
// it is put back before the expectations run and before TempDir removes the directory.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    TempDir dir;
    dir.Contestant("--csv", "  1\r\n 1.1 HELYES\r\n0 \r\n");
    const fs::path here = fs::current_path();
    fs::current_path(dir.Path(""));
    Result result = Report({"ABC", "--", "--csv"});
    fs::current_path(here);
    EXPECT_EQ(result.Status, 0);
    EXPECT_NE(result.Out.find("\n   1 --csv      +      1     0.00\n"), std::string::npos) << result.Out;
}

// It never writes into a contestant's directory: a CSV file there is
// refused before anything is read or written.
TEST(CommandLine, CsvInAContestantDirectoryIsRefused) {
    TempDir dir;
    const std::string alice = dir.Contestant("alice", "  1\r\n 1.1 HELYES\r\n0 \r\n");
    Result result = Report({"ABC", "--csv", alice + "/ABC.grd", alice});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "grade-report: --csv " + alice + "/ABC.grd lies in the contestant directory " + alice +
                              "; choose another place\n");
    // The refusal must come before the file is opened for writing, as opening it would already
    // have emptied the grade file. Reading it back shows that its bytes are unchanged.
    EXPECT_EQ(ReadBytes(alice + "/ABC.grd"), "  1\r\n 1.1 HELYES\r\n0 \r\n");

    // Nor through a symbolic link that leads there.
    fs::create_symlink(alice + "/ABC.grd", dir.Path("link.csv"));
    // The link itself lies beside alice and not in it, so comparing the path as written would let
    // it pass. The target has to be resolved first, yet the message names the link, which is what
    // the user typed.
    result = Report({"ABC", "--csv", dir.Path("link.csv"), alice});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "grade-report: --csv " + dir.Path("link.csv") + " lies in the contestant directory " +
                              alice + "; choose another place\n");
    EXPECT_EQ(ReadBytes(alice + "/ABC.grd"), "  1\r\n 1.1 HELYES\r\n0 \r\n");
}

// The report does not create folders for the CSV. A missing one makes the command line unusable,
// status 2, and the message names both the file and the folder that could not be reached, followed
// by the system's own error text.
TEST(CommandLine, CsvThatCannotBeWritten) {
    TempDir dir;
    const std::string alice = dir.Contestant("alice", "  1\r\n 1.1 HELYES\r\n0 \r\n");
    Result result = Report({"ABC", "--csv", dir.Path("no/such/dir.csv"), alice});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "grade-report: --csv " + dir.Path("no/such/dir.csv") + " cannot be written: its folder " +
                              dir.Path("no/such") + " cannot be reached: No such file or directory\n");
}

// A contest file the checker would stop on, or without the task, is a usage
// error before any directory is read.
TEST(CommandLine, UnusableContestFile) {
    TempDir dir;
    const std::string alice = dir.Contestant("alice", "  1\r\n 1.1 HELYES\r\n0 \r\n");
    // What counts is that the file's only named section is XYZ while the task asked for is ABC.
    // The good contestant beside it must not be reported, hence the empty output expected below.
    dir.Put("verseny.dat", "1\r\nXYZ\r\n1\r\n1\r\n1\r\n1\r\n");
    Result result = Report({"ABC", "--contest", dir.Path("verseny.dat"), alice});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "grade-report: --contest " + dir.Path("verseny.dat") +
                              ": no section is named ABC (its checker writes an empty grade file)\n");
    result = Report({"ABC", "--contest", dir.Path("none.dat"), alice});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "grade-report: --contest " + dir.Path("none.dat") + ": no such file\n");
}

// Help that was asked for goes to standard output with status 0, and needs no TASK; the usage line
// after an error goes to standard error with status 2. The 20 characters compared are exactly the
// length of "usage: grade-report " with its closing blank.
TEST(CommandLine, HelpExitsWith0) {
    Result result = Report({"--help"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out.substr(0, 20), "usage: grade-report ");
}

// The built program: its exit status and standard output as a shell sees them.
TEST(Program, RunsAsACommand) {
    TempDir dir;
    // The returned paths are not needed here, because the command names the contestants relative
    // to the directory it changes into.
    PlaceExamples(dir);
    // The quotes keep paths with blanks in one piece. The cd comes first, so the binary's path has
    // to be absolute. Both output files land beside the contestant directories and not inside one.
    const std::string command = std::string("cd '") + dir.Path("") + "' && '" + GRADE_REPORT_BINARY +
                                "' ABC correct missing_program nowhere > out.txt 2> err.txt";
    // std::system returns a wait status and not the exit status itself. WEXITSTATUS means
    // something only if the shell ended normally, so WIFEXITED is asserted first.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadBytes(dir.Path("out.txt")),
              "Task ABC: 3 contestants, 3 tests, 1 grade file not read\n"
              "\n"
              "rank contestant      1 2 3  total  seconds\n"
              "   1 correct         + + +      3     4.45\n"
              "   2 missing_program X - -      0        -\n"
              "     nowhere          not read: no such directory\n" +
                  Legend);
    // A contestant that cannot be read is reported in the table alone; standard error stays empty
    // even though the status is 1.
    EXPECT_EQ(ReadBytes(dir.Path("err.txt")), "");

    // With no arguments the real program must end with 2, which shows that its main passes on the
    // status RunReport gives for a usage error.
    const int usage = std::system((std::string("'") + GRADE_REPORT_BINARY + "' 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(usage));
    EXPECT_EQ(WEXITSTATUS(usage), 2);
}

}  // namespace
