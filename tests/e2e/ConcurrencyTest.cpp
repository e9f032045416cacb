// Contestants checked at the same time against one test directory: each run
// reads the shared test files and writes only in its own directory, so all of
// them at once give exactly what checking them one by one gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/Sandbox.h"
#include "support/SourceNumbers.h"

namespace {

// Builds one set of shared test files and 32 contestant directories whose contents follow by
// arithmetic from the contestant's number, then runs the checker on them twice. The first pass
// waits for each run before starting the next and records what it left; the second starts all runs
// before waiting for the first of them. Both passes are held against the same hand-written table,
// and the second also against the record of the first. The table, the placing code and the special
// contestants (10, 12, 21 and 25) depend on each other, so a change to one must be carried into
// the others.
constexpr int Contestants = 32;
// Also fixed by hand elsewhere: the five ones in verseny.dat and the five results in each full
// entry of Expected must change with it.
constexpr int Tests = 5;

std::string Suffix(int test) { return std::to_string(test); }

// Test t: values 1..10, the answer t numbers from t upwards.
void PlaceTests(const Sandbox &box) {
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "2", std::to_string(Tests), "1", "1 1 1 1 1"}));
    for (int t = 1; t <= Tests; ++t) {
        box.PutTestFile("ABC.be" + Suffix(t), CrLf({"10 " + std::to_string(t) + " 0"}));
        std::string expected;
        // Test 3 gives "3 4 5 "; the largest test, 5, gives 5 to 9, which stays within the values
        // 1..10.
        for (int v = t; v < 2 * t; ++v) expected += std::to_string(v) + " ";
        box.PutTestFile("ABC.ki" + Suffix(t), CrLf({expected}));
    }
}

// The same numbers as the expected file, upwards or downwards: for test 3, "3 4 5 " or "5 4 3 ".
// The table counts both orders as right. The space at the end matters, because kinds 2 and 4
// append a digit that must stand as a number of its own.
std::string Answer(int test, bool reversed) {
    std::string line;
    for (int i = 0; i < test; ++i) line += std::to_string(reversed ? 2 * test - 1 - i : test + i) + " ";
    return line;
}

// A contestant's directory: one of nine kinds of result for each test, so
// that the directories differ; some have no program file, and some stop the
// run with a time file that is too short.
void PlaceContestant(const std::string &directory, int c) {
    std::filesystem::create_directory(directory);
    auto put = [&](const std::string &name, const std::string &bytes) { WriteBytes(directory + "/" + name, bytes); };
    // Missing for contestants 10 and 21. An empty file is enough for the others, whose answers are
    // still judged.
    if (c % 11 != 10) put("ABC.exe", "");
    for (int t = 1; t <= Tests; ++t) {
        std::string out = "ABC.ki" + Suffix(t), time = "ABC.st" + Suffix(t);
        // Since t * 3 repeats modulo 9 after three tests, tests 4 and 5 get the kinds of tests 1
        // and 2. Contestant 1 gets kinds 1, 4, 7, 1, 4, hence the times "1 7 1001 1 7 " in its
        // grade file.
        switch ((c * 7 + t * 3) % 9) {
        case 0: put(time, TimeFile(10 + c % 20)); put(out, CrLf({Answer(t, true)})); break;
        // Lines after the first do not spoil a right answer.
        case 1: put(time, TimeFile(c)); put(out, CrLf({Answer(t, false), "more", "lines"})); break;
        case 2: put(time, TimeFile(5)); put(out, CrLf({Answer(t, false) + "0"})); break;
        // The verdict depends on the test: in test 1 the "1" is already the whole answer, so the
        // rest is too many; in test 4, which wants four numbers, it is wrong.
        case 3: put(time, TimeFile(6)); put(out, CrLf({"1 x"})); break;
        case 4: put(time, TimeFile(7)); put(out, CrLf({Answer(t, true) + "9"})); break;
        case 5: put(time, TimeFile(8)); break;
        // Without a time file the time is recorded as -1, and the right answer earns nothing.
        case 6: put(out, CrLf({Answer(t, false)})); break;
        case 7: put(time, TimeFile(1000 + c)); put(out, CrLf({Answer(t, false)})); break;
        // The grade file shows 999 as the time here, yet the answer still counts as right: see
        // contestant 2, tests 1 and 4.
        case 8: put(time, TimeFile(20, -1)); put(out, CrLf({Answer(t, true)})); break;
        }
    }
    // Applies to contestants 12 and 25. It must follow the loop, which has already given both a
    // full time file for test 3.
    if (c % 13 == 12) put("ABC.st3", TimeFile(18).substr(0, 7));
}

// These strings must stay above Expected: objects in one source file are initialized in order of
// definition, and the table is built from them.
const std::string Wrong = "HIBA: A megold\xE1s hib\xA0s";
// The literal is split because a hex escape takes in every hex digit that follows, and "bb" would
// otherwise become part of it.
const std::string TooMany = "HIBA: T\x94" "bb sz\xA0mot \xA1rt ki";
const std::string OverTime = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
const std::string NoOutput = "HIBA: Nincs output \xE1llom\xE1ny";
const std::string NoTime = "TEST ERROR: Time file not found";
// Goes to the console, once for each missing time file the run reaches, while NoTime goes into the
// grade file for the same test.
const std::string NoTimeLine = "Gradkit error: Time file not found\r\n";

const std::string NoExe = "HIBA: nincs EXE \xE1llom\xE1ny!";

// What the run of each contestant gives, written out from the kinds that
// PlaceContestant puts in its directory: the console before any run-time
// error line, and the grade file ("" for a run that stops before it).
struct Outcome {
    std::string Console;
    std::string Grade;
};

// Indexed by contestant number, so the order of the entries matters. Contestant 21 lacks the time
// files of tests 1 and 4 but has an empty console, as the missing program file decides first.
// Contestant 12 has one console line, for test 1, because the run stops at test 3 before reaching
// test 4.
const Outcome Expected[Contestants] = {
    {NoTimeLine + NoTimeLine,  // 0
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + NoTime, " 3.1 HELYES", " 4.1 " + Wrong, " 5.1 " + NoTime, "6 -1 10 6 -1 "})},
    {"",  // 1
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + TooMany, " 3.1 " + OverTime, " 4.1 HELYES", " 5.1 " + TooMany, "1 7 1001 1 7 "})},
    {"",  // 2
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + TooMany, " 3.1 " + NoOutput, " 4.1 HELYES", " 5.1 " + TooMany, "999 5 8 999 5 "})},
    {NoTimeLine + NoTimeLine,  // 3
     CrLf({"  0  1  0  0  1", " 1.1 " + NoTime, " 2.1 HELYES", " 3.1 " + Wrong, " 4.1 " + NoTime, " 5.1 HELYES", "-1 13 6 -1 13 "})},
    {"",  // 4
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + OverTime, " 3.1 HELYES", " 4.1 " + TooMany, " 5.1 " + OverTime, "7 1004 4 7 1004 "})},
    {"",  // 5
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + NoOutput, " 3.1 HELYES", " 4.1 " + TooMany, " 5.1 " + NoOutput, "5 8 999 5 8 "})},
    {NoTimeLine,  // 6
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + Wrong, " 3.1 " + NoTime, " 4.1 HELYES", " 5.1 " + Wrong, "16 6 -1 16 6 "})},
    {"",  // 7
     CrLf({"  0  1  0  0  1", " 1.1 " + OverTime, " 2.1 HELYES", " 3.1 " + TooMany, " 4.1 " + OverTime, " 5.1 HELYES", "1007 7 7 1007 7 "})},
    {"",  // 8
     CrLf({"  0  1  0  0  1", " 1.1 " + NoOutput, " 2.1 HELYES", " 3.1 " + TooMany, " 4.1 " + NoOutput, " 5.1 HELYES", "8 999 5 8 999 "})},
    {NoTimeLine + NoTimeLine,  // 9
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + NoTime, " 3.1 HELYES", " 4.1 " + Wrong, " 5.1 " + NoTime, "6 -1 19 6 -1 "})},
    {"",  // 10
     CrLf({"  0  0  0  0  0", " 1.1 " + NoExe, " 2.1 ", " 3.1 ", " 4.1 ", " 5.1 ", "-1 -1 -1 -1 -1 "})},
    {"",  // 11
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + TooMany, " 3.1 " + NoOutput, " 4.1 HELYES", " 5.1 " + TooMany, "999 5 8 999 5 "})},
    {NoTimeLine, ""},  // 12: test 3's time file is cut short
    {"",  // 13
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + OverTime, " 3.1 HELYES", " 4.1 " + TooMany, " 5.1 " + OverTime, "7 1013 13 7 1013 "})},
    {"",  // 14
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + NoOutput, " 3.1 HELYES", " 4.1 " + TooMany, " 5.1 " + NoOutput, "5 8 999 5 8 "})},
    {NoTimeLine,  // 15
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + Wrong, " 3.1 " + NoTime, " 4.1 HELYES", " 5.1 " + Wrong, "25 6 -1 25 6 "})},
    {"",  // 16
     CrLf({"  0  1  0  0  1", " 1.1 " + OverTime, " 2.1 HELYES", " 3.1 " + TooMany, " 4.1 " + OverTime, " 5.1 HELYES", "1016 16 7 1016 16 "})},
    {"",  // 17
     CrLf({"  0  1  0  0  1", " 1.1 " + NoOutput, " 2.1 HELYES", " 3.1 " + TooMany, " 4.1 " + NoOutput, " 5.1 HELYES", "8 999 5 8 999 "})},
    {NoTimeLine + NoTimeLine,  // 18
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + NoTime, " 3.1 HELYES", " 4.1 " + Wrong, " 5.1 " + NoTime, "6 -1 28 6 -1 "})},
    {"",  // 19
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + TooMany, " 3.1 " + OverTime, " 4.1 HELYES", " 5.1 " + TooMany, "19 7 1019 19 7 "})},
    {"",  // 20
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + TooMany, " 3.1 " + NoOutput, " 4.1 HELYES", " 5.1 " + TooMany, "999 5 8 999 5 "})},
    {"",  // 21
     CrLf({"  0  0  0  0  0", " 1.1 " + NoExe, " 2.1 ", " 3.1 ", " 4.1 ", " 5.1 ", "-1 -1 -1 -1 -1 "})},
    {"",  // 22
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + OverTime, " 3.1 HELYES", " 4.1 " + TooMany, " 5.1 " + OverTime, "7 1022 22 7 1022 "})},
    {"",  // 23
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + NoOutput, " 3.1 HELYES", " 4.1 " + TooMany, " 5.1 " + NoOutput, "5 8 999 5 8 "})},
    {NoTimeLine,  // 24
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + Wrong, " 3.1 " + NoTime, " 4.1 HELYES", " 5.1 " + Wrong, "14 6 -1 14 6 "})},
    {"", ""},  // 25: test 3's time file is cut short
    {"",  // 26
     CrLf({"  0  1  0  0  1", " 1.1 " + NoOutput, " 2.1 HELYES", " 3.1 " + TooMany, " 4.1 " + NoOutput, " 5.1 HELYES", "8 999 5 8 999 "})},
    {NoTimeLine + NoTimeLine,  // 27
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + NoTime, " 3.1 HELYES", " 4.1 " + Wrong, " 5.1 " + NoTime, "6 -1 17 6 -1 "})},
    {"",  // 28
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + TooMany, " 3.1 " + OverTime, " 4.1 HELYES", " 5.1 " + TooMany, "28 7 1028 28 7 "})},
    {"",  // 29
     CrLf({"  1  0  0  1  0", " 1.1 HELYES", " 2.1 " + TooMany, " 3.1 " + NoOutput, " 4.1 HELYES", " 5.1 " + TooMany, "999 5 8 999 5 "})},
    {NoTimeLine + NoTimeLine,  // 30
     CrLf({"  0  1  0  0  1", " 1.1 " + NoTime, " 2.1 HELYES", " 3.1 " + Wrong, " 4.1 " + NoTime, " 5.1 HELYES", "-1 20 6 -1 20 "})},
    {"",  // 31
     CrLf({"  0  0  1  0  0", " 1.1 " + TooMany, " 2.1 " + OverTime, " 3.1 HELYES", " 4.1 " + TooMany, " 5.1 " + OverTime, "7 1031 31 7 1031 "})},
};

// The run of contestant c, against what it must give byte for byte: its
// directory is as before but for the new grade file.
void ExpectOutcome(const ChildEnd &end, const std::string &directory, const Listing &before, int c) {
    SCOPED_TRACE("contestant " + std::to_string(c));
    // A failed ASSERT leaves only this function; the test goes on with the next contestant.
    ASSERT_FALSE(end.TimedOut);
    ASSERT_FALSE(end.Run.Signalled);
    if (c % 13 == 12) {
        EXPECT_EQ(end.Run.ExitStatus, 100);
        EXPECT_TRUE(StdOutIs(end.Run.StdOut, Expected[c].Console, 100, source_numbers::TestPreparation));
        // A stopped run must leave no grade file, not even a partial one.
        EXPECT_EQ(ListingOf(directory), before);
    } else {
        EXPECT_EQ(end.Run.ExitStatus, 0);
        EXPECT_EQ(end.Run.StdOut, Expected[c].Console);
        EXPECT_EQ(ListingOf(directory), WithNewGrade(before, "ABC.grd", Expected[c].Grade));
    }
}

// What a run left: exit status, standard output and the grade file.
std::string OutcomeOf(const ChildEnd &end, const std::string &directory) {
    std::string grade = directory + "/ABC.grd";
    // The time-out is looked at first, so the exit status is used only for a run that ended by
    // itself.
    std::string outcome = end.TimedOut ? "timed out" : end.Run.Signalled ? "signal" : std::to_string(end.Run.ExitStatus);
    outcome += "\n" + end.Run.StdOut + "\n";
    outcome += FileExists(grade) ? ReadBytes(grade) : "no grade file";
    return outcome;
}

TEST(Concurrency, ContestantsCheckedAtOnceGetTheGradesOfOneByOne) {
    Sandbox box;
    PlaceTests(box);
    std::vector<std::string> directories;
    std::vector<Listing> befores;
    for (int c = 0; c < Contestants; ++c) {
        directories.push_back(box.Root() + "/contestant" + std::to_string(c));
        PlaceContestant(directories.back(), c);
        // Taken before any run, and used for both passes.
        befores.push_back(ListingOf(directories.back()));
    }

    // By the table 24 of the 32 outcomes differ, above the 16 demanded below; contestants 2, 11,
    // 20 and 29, for instance, give the same one.
    std::vector<std::string> oneByOne;
    for (int c = 0; c < Contestants; ++c) {
        Child child = Spawn(CheckerIn(box, directories[c]));
        ChildEnd end = WaitFor(child, 20);
        ExpectOutcome(end, directories[c], befores[c], c);
        oneByOne.push_back(OutcomeOf(end, directories[c]));
        // Puts the directory back as it was in its listing, so that the second pass cannot pass on
        // a grade file left by the first. For contestants 12 and 25 there is nothing to remove,
        // which is no error.
        std::filesystem::remove(directories[c] + "/ABC.grd");
    }
    // The directories must tell their runs apart, or the comparison shows little.
    EXPECT_GT(std::set<std::string>(oneByOne.begin(), oneByOne.end()).size(), static_cast<size_t>(Contestants / 2));

    std::vector<Child> running;
    // All are started before the first wait; waiting inside this loop would make it a second
    // one-by-one pass.
    for (const std::string &directory : directories) running.push_back(Spawn(CheckerIn(box, directory)));
    for (int c = 0; c < Contestants; ++c) {
        ChildEnd end = WaitFor(running[c], 20);
        ExpectOutcome(end, directories[c], befores[c], c);
        // Compares the raw results directly, independently of the table.
        EXPECT_EQ(OutcomeOf(end, directories[c]), oneByOne[c]) << "contestant " << c;
    }
}

}  // namespace
