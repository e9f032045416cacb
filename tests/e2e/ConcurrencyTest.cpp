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

constexpr int Contestants = 32;
constexpr int Tests = 5;

std::string Suffix(int test) { return std::to_string(test); }

// Test t: values 1..10, the answer t numbers from t upwards.
void PlaceTests(const Sandbox &box) {
    box.PutTestFile("verseny.dat", CrLf({"1", "ABC", "2", std::to_string(Tests), "1", "1 1 1 1 1"}));
    for (int t = 1; t <= Tests; ++t) {
        box.PutTestFile("ABC.be" + Suffix(t), CrLf({"10 " + std::to_string(t) + " 0"}));
        std::string expected;
        for (int v = t; v < 2 * t; ++v) expected += std::to_string(v) + " ";
        box.PutTestFile("ABC.ki" + Suffix(t), CrLf({expected}));
    }
}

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
    if (c % 11 != 10) put("ABC.exe", "");
    for (int t = 1; t <= Tests; ++t) {
        std::string out = "ABC.ki" + Suffix(t), time = "ABC.st" + Suffix(t);
        switch ((c * 7 + t * 3) % 9) {
        case 0: put(time, TimeFile(10 + c % 20)); put(out, CrLf({Answer(t, true)})); break;
        case 1: put(time, TimeFile(c)); put(out, CrLf({Answer(t, false), "more", "lines"})); break;
        case 2: put(time, TimeFile(5)); put(out, CrLf({Answer(t, false) + "0"})); break;
        case 3: put(time, TimeFile(6)); put(out, CrLf({"1 x"})); break;
        case 4: put(time, TimeFile(7)); put(out, CrLf({Answer(t, true) + "9"})); break;
        case 5: put(time, TimeFile(8)); break;
        case 6: put(out, CrLf({Answer(t, false)})); break;
        case 7: put(time, TimeFile(1000 + c)); put(out, CrLf({Answer(t, false)})); break;
        case 8: put(time, TimeFile(20, -1)); put(out, CrLf({Answer(t, true)})); break;
        }
    }
    if (c % 13 == 12) put("ABC.st3", TimeFile(18).substr(0, 7));
}

const std::string Correct = "HELYES";
const std::string Wrong = "HIBA: A megold\xE1s hib\xA0s";
const std::string TooMany = "HIBA: T\x94" "bb sz\xA0mot \xA1rt ki";
const std::string OverTime = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
const std::string NoOutput = "HIBA: Nincs output \xE1llom\xE1ny";
const std::string NoTime = "TEST ERROR: Time file not found";
const std::string NoTimeLine = "Gradkit error: Time file not found\r\n";

// What test t of contestant c gets, kind by kind as PlaceContestant makes
// it: the message (the score is 1 for Correct only) and the recorded time.
struct Verdict {
    std::string Message;
    std::string Time;
};

Verdict VerdictOf(int c, int t) {
    switch ((c * 7 + t * 3) % 9) {
    case 0: return {Correct, std::to_string(10 + c % 20)};
    case 1: return {Correct, std::to_string(c)};
    case 2: return {TooMany, "5"};
    case 3: return {t == 1 ? TooMany : Wrong, "6"};  // 1 is test 1's answer, and then x follows
    case 4: return {TooMany, "7"};
    case 5: return {NoOutput, "8"};
    case 6: return {NoTime, "-1"};
    case 7: return {OverTime, std::to_string(1000 + c)};
    default: return {Correct, "999"};
    }
}

// The grade file of contestant c, or "" for a run that must stop before it.
std::string ExpectedGrade(int c) {
    std::string scores, messages, times;
    for (int t = 1; t <= Tests; ++t) {
        Verdict v = c % 11 == 10 ? Verdict{t == 1 ? "HIBA: nincs EXE \xE1llom\xE1ny!" : "", "-1"} : VerdictOf(c, t);
        scores += v.Message == Correct ? "  1" : "  0";
        messages += " " + std::to_string(t) + ".1 " + v.Message + "\r\n";
        times += v.Time + " ";
    }
    return scores + "\r\n" + messages + times + "\r\n";
}

// Standard output before any run-time error line: test 3 of contestant c
// stops the run when c % 13 is 12.
std::string ExpectedConsole(int c) {
    if (c % 11 == 10) return "";
    std::string lines;
    for (int t = 1; t <= (c % 13 == 12 ? 2 : Tests); ++t)
        if (VerdictOf(c, t).Message == NoTime) lines += NoTimeLine;
    return lines;
}

// The run of contestant c, against what it must give byte for byte.
void ExpectOutcome(const ChildEnd &end, const std::string &directory, int c) {
    SCOPED_TRACE("contestant " + std::to_string(c));
    ASSERT_FALSE(end.TimedOut);
    ASSERT_FALSE(end.Run.Signalled);
    std::string grade = directory + "/ABC.grd";
    if (c % 13 == 12) {
        EXPECT_EQ(end.Run.ExitStatus, 100);
        EXPECT_TRUE(StdOutIs(end.Run.StdOut, ExpectedConsole(c), 100, source_numbers::TestPreparation));
        EXPECT_FALSE(FileExists(grade));
    } else {
        EXPECT_EQ(end.Run.ExitStatus, 0);
        EXPECT_EQ(end.Run.StdOut, ExpectedConsole(c));
        EXPECT_EQ(FileExists(grade) ? ReadBytes(grade) : "no grade file", ExpectedGrade(c));
    }
}

// What a run left: exit status, standard output and the grade file.
std::string OutcomeOf(const ChildEnd &end, const std::string &directory) {
    std::string grade = directory + "/ABC.grd";
    std::string outcome = end.TimedOut ? "timed out" : end.Run.Signalled ? "signal" : std::to_string(end.Run.ExitStatus);
    outcome += "\n" + end.Run.StdOut + "\n";
    outcome += FileExists(grade) ? ReadBytes(grade) : "no grade file";
    return outcome;
}

TEST(Concurrency, ContestantsCheckedAtOnceGetTheGradesOfOneByOne) {
    Sandbox box;
    PlaceTests(box);
    std::vector<std::string> directories;
    for (int c = 0; c < Contestants; ++c) {
        directories.push_back(box.Root() + "/contestant" + std::to_string(c));
        PlaceContestant(directories.back(), c);
    }

    std::vector<std::string> oneByOne;
    for (int c = 0; c < Contestants; ++c) {
        Child child = Spawn(CheckerIn(box, directories[c]));
        ChildEnd end = WaitFor(child, 20);
        ExpectOutcome(end, directories[c], c);
        oneByOne.push_back(OutcomeOf(end, directories[c]));
        std::filesystem::remove(directories[c] + "/ABC.grd");
    }
    // The directories must tell their runs apart, or the comparison shows little.
    EXPECT_GT(std::set<std::string>(oneByOne.begin(), oneByOne.end()).size(), static_cast<size_t>(Contestants / 2));

    std::vector<Child> running;
    for (const std::string &directory : directories) running.push_back(Spawn(CheckerIn(box, directory)));
    for (int c = 0; c < Contestants; ++c) {
        ChildEnd end = WaitFor(running[c], 20);
        ExpectOutcome(end, directories[c], c);
        EXPECT_EQ(OutcomeOf(end, directories[c]), oneByOne[c]) << "contestant " << c;
    }
}

}  // namespace
