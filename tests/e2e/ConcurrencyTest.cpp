// Contestants checked at the same time against one test directory: each run
// reads the shared test files and writes only in its own directory, so all of
// them at once give exactly what checking them one by one gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Sandbox.h"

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
        case 0: put(time, TimeFile(10 + c)); put(out, CrLf({Answer(t, true)})); break;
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
    for (const std::string &directory : directories) {
        Child child = Spawn(CheckerIn(box, directory));
        oneByOne.push_back(OutcomeOf(WaitFor(child, 20), directory));
        std::filesystem::remove(directory + "/ABC.grd");
    }
    // The directories must tell their runs apart, or the comparison shows little.
    EXPECT_GT(std::set<std::string>(oneByOne.begin(), oneByOne.end()).size(), static_cast<size_t>(Contestants / 2));

    std::vector<Child> running;
    for (const std::string &directory : directories) running.push_back(Spawn(CheckerIn(box, directory)));
    for (int c = 0; c < Contestants; ++c)
        EXPECT_EQ(OutcomeOf(WaitFor(running[c], 20), directories[c]), oneByOne[c]) << "contestant " << c;
}

}  // namespace
