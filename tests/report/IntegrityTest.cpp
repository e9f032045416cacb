// The report believes only what a checker could have written, and cannot be
// made to hang or to write where it must not. Each table row is a file or
// place that a contestant who wants a better score can plant, or a fault of
// the outputs, with what the report must make of it. Everything goes through
// the command line (in-process, in a child process where the case can hang,
// change the user or limit the file size, or through the built program).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReportTestSupport.h"
#include "report/Command.h"

namespace fs = std::filesystem;

namespace {

using namespace report_test;

// Drains a descriptor that is ready; false at its end.
bool Drain(int fd, std::string &into) {
    // One call takes at most 4096 bytes, and the caller comes back for the rest. A read of 0 (the
    // writers have closed) and an error of -1 both count as the end, so a broken pipe cannot keep
    // the caller's loop going.
    char block[4096];
    ssize_t n = read(fd, block, sizeof block);
    if (n > 0) into.append(block, static_cast<std::size_t>(n));
    return n > 0;
}

// The report run in a child process, after `prepare` (a user change, a
// limit), within `seconds`: a report that hangs is killed and TimedOut set.
Result ReportInChild(const std::vector<std::string> &arguments, const std::function<void()> &prepare = [] {},
                     double seconds = 10) {
    // Two pipes keep standard output and standard error apart, since the tests compare them
    // separately.
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    // The child runs the report straight from the forked image, without exec. Whatever `prepare`
    // does to the process, such as a lower user or a resource limit, ends with the child, and the
    // test can still read and repair its directories.
    const pid_t pid = fork();
    if (pid == 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        prepare();
        std::ostringstream out, err;
        const int status = report::RunReport(arguments, out, err);
        const std::string o = out.str(), e = err.str();
        // Nothing is sent until RunReport has returned, so a report that hangs leaves both strings
        // of the Result empty. An empty text writes 0 bytes, which is no failure; 120 marks a
        // failed write.
        if (write(outPipe[1], o.data(), o.size()) < 0 || write(errPipe[1], e.data(), e.size()) < 0) _exit(120);
        // _exit, not exit: the child holds copies of the parent's objects and unflushed stdio
        // buffers, and must neither destroy the former nor print the latter a second time.
        _exit(status);
    }
    // Without these two closes the parent itself would remain a writer, read would not come to 0,
    // and the loop below would run to its deadline even after a quick report.
    close(outPipe[1]);
    close(errPipe[1]);
    Result result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        // poll skips an entry whose descriptor is -1 and clears its revents. A pipe at its end
        // would otherwise be reported ready at once each time and turn the loop into a busy one.
        // The 50 ms limit lets the deadline be looked at while the child is silent.
        pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
        if (poll(fds, 2, 50) > 0) {
            // Tests for any event, not just POLLIN: a closed pipe may report POLLHUP alone, and it
            // takes a read of 0 to mark it closed.
            if (fds[0].revents) outOpen = Drain(outPipe[0], result.Out);
            if (fds[1].revents) errOpen = Drain(errPipe[0], result.Err);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            result.TimedOut = true;
            break;
        }
    }
    int status = 0;
    // Also reaps the child after SIGKILL, so a timed-out report leaves no zombie behind.
    waitpid(pid, &status, 0);
    close(outPipe[0]);
    close(errPipe[0]);
    // Death by a signal is mapped as a shell does it: a killed report gives 128 + 9 = 137, which
    // cannot be mistaken for the report's own 0, 1 or 2.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The line of the table that begins with `name`, after the rank column
// where there is one.
std::string RowOf(const std::string &table, const std::string &name) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        // The rank column is five characters of blanks and digits: "   1 alice ..." loses "   1 "
        // and begins with "alice". A line with a letter among its first five characters stays
        // whole, and the length test leaves blank and very short lines alone.
        const bool ranked = line.size() > 5 && line.substr(0, 5).find_first_not_of(" 0123456789") == std::string::npos;
        const std::string row = ranked ? line.substr(5) : line;
        // The blank after the name is part of the comparison, so that "al" does not find the row
        // of "alice".
        if (row.compare(0, name.size() + 1, name + " ") == 0) return row;
    }
    // A readable text instead of an empty string, so that the failed comparison in the test says
    // what was missing.
    return "(no row for " + name + ")";
}

// A contest file of task ABC (spelled as given), 3 tests of 1 row, each
// worth 1, and a grade file of that task with every test correct.
std::string ContestFile(const std::string &spelling = "ABC", int tests = 3, int rows = 1) {
    // With the defaults the bytes are "1", "ABC", "2.5", "3", "1" and "1 1 1 ", each ended by CR
    // LF. The table rows that need a negative maximum write the file out by hand, because this
    // function gives each test a 1.
    std::string bytes = "1\r\n" + spelling + "\r\n2.5\r\n" + std::to_string(tests) + "\r\n" + std::to_string(rows) + "\r\n";
    for (int r = 0; r < rows; ++r) {
        for (int t = 0; t < tests; ++t) bytes += "1 ";
        bytes += "\r\n";
    }
    return bytes;
}
// One score line, a verdict line per test, then the ticks. 18 + 27 + 36 = 81 ticks appear in the
// tables as 4.45 seconds, which is 81 / 18.2; a change of the ticks here changes the expected rows
// throughout.
const std::string FullMarks = "  1  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n18 27 36 \r\n";
// The same ticks as FullMarks, so a row made from it also shows 4.45 seconds and differs in
// verdicts and total alone. The accented letters are single bytes, not UTF-8.
const std::string NoMarks =
    "  0  0  0\r\n 1.1 HIBA: A megold\xE1s hib\xA0s\r\n 2.1 HIBA: A megold\xE1s hib\xA0s\r\n"
    " 3.1 HIBA: A megold\xE1s hib\xA0s\r\n18 27 36 \r\n";

// What a contestant may leave in its directory, and what the report must
// make of it: the contestant's row (after the rank column) and the status.
struct PlantCase {
    const char *Name;
    // Runs after alice's grade file, the empty directory and, where asked for, the default contest
    // file are in place, so it may replace or rename any of them.
    std::function<void(const TempDir &)> Plant;  // in the directory "mallory"
    bool WithContest;  // --contest tests/verseny.dat (task ABC, 3 tests of 1 row)
    // Compared with the whole rest of the line, so the spacing between columns and a note at the
    // end count too.
    const char *Row;
    // 0 where mallory's file is read, whatever its marks, and 1 where the row says "not read".
    int Status;
};

// A failure names the row rather than its bytes.
void PrintTo(const PlantCase &c, std::ostream *os) { *os << c.Name; }

// A grade file that is consistent in itself: twenty scores, twenty verdicts and twenty times. Its
// one fault is the count, which shows up against a contest file of 3 tests.
std::string TwentyTests() {
    std::string bytes;
    for (int t = 0; t < 20; ++t) bytes += "  1";
    bytes += "\r\n";
    // Test numbers are padded to two characters, " 1.1" up to "20.1", as in the three-test files
    // above.
    for (int t = 1; t <= 20; ++t) bytes += (t < 10 ? " " : "") + std::to_string(t) + ".1 HELYES\r\n";
    for (int t = 0; t < 20; ++t) bytes += "1 ";
    return bytes + "\r\n";
}

// Name becomes part of the gtest test name, so it must be unique in the table and made of letters
// and digits. A new row must also leave alice with full marks, because the test checks her row in
// every case.
const PlantCase PlantCases[] = {
    {"CaseVariantWithoutTheExactName",
     [](const TempDir &d) { d.Put("mallory/abc.grd", FullMarks); }, false,
     "mallory     not read: no grade file ABC.grd, only abc.grd, which differs in letter case (the checker writes "
     "ABC.grd exactly)",
     1},
    {"CaseVariantBesideTheContestSpelling",
     [](const TempDir &d) {
         // The contest file says Abc while the command line says ABC. Mallory has both Abc.grd
         // without marks and ABc.grd with full marks; the expected W W W shows that the contest's
         // spelling decides which one is read.
         d.Put("tests/verseny.dat", ContestFile("Abc"));
         // The test has already written alice's file as ABC.grd, so it must take the contest's
         // spelling too, or her own row would change.
         fs::rename(d.Path("alice/ABC.grd"), d.Path("alice/Abc.grd"));
         d.Put("mallory/Abc.grd", NoMarks);
         d.Put("mallory/ABc.grd", FullMarks);
     },
     true, "mallory    W W W      0     4.45", 0},
    {"LinkToAnotherContestantsFile",
     [](const TempDir &d) { fs::create_symlink("../alice/ABC.grd", d.Path("mallory/ABC.grd")); }, false,
     "mallory     not read: ABC.grd is a symbolic link (a checker never writes through one)", 1},
    {"LinkToAFifo",
     [](const TempDir &d) {
         // Opening a FIFO that has no writer blocks the reader. The complaint is the same as for a
         // link to an ordinary file, so the link is refused whatever it points to.
         mkfifo(d.Path("outside-fifo").c_str(), 0666);
         fs::create_symlink(d.Path("outside-fifo"), d.Path("mallory/ABC.grd"));
     },
     false, "mallory     not read: ABC.grd is a symbolic link (a checker never writes through one)", 1},
    {"ScoreAboveTheMaximum",
     [](const TempDir &d) { d.Put("mallory/ABC.grd", "1271  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n18 27 36 \r\n"); },
     true, "mallory     not read: ABC.grd implausible score: 1271 in row 1 of test 1, where at most 1 can be earned", 1},
    {"NegativeScore",
     [](const TempDir &d) { d.Put("mallory/ABC.grd", " -5  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n18 27 36 \r\n"); },
     false, "mallory     not read: ABC.grd implausible score: -5 in row 1 of test 1 (a checker's scores are never negative)",
     1},
    {"NegativeMaximumEarnedAsItStands",
     [](const TempDir &d) {
         // The first test is worth -2 here, so a score of -2 is its full mark and shows as "+".
         // The total is -2 + 1 + 1 = 0, although all three cells are "+".
         d.Put("tests/verseny.dat", "1\r\nABC\r\n2.5\r\n3\r\n1\r\n-2 1 1\r\n");
         d.Put("mallory/ABC.grd", " -2  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n18 27 36 \r\n");
     },
     true, "mallory    + + +      0     4.45", 0},
    {"BelowANegativeMaximum",
     [](const TempDir &d) {
         // The same maximum of -2 with a score of -3: for a negative maximum the bound is a lower
         // one, hence "at least -2". Without a contest file any negative score is refused, as in
         // the NegativeScore row.
         d.Put("tests/verseny.dat", "1\r\nABC\r\n2.5\r\n3\r\n1\r\n-2 1 1\r\n");
         d.Put("mallory/ABC.grd", " -3  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n18 27 36 \r\n");
     },
     true, "mallory     not read: ABC.grd implausible score: -3 in row 1 of test 1, where at least -2 can be earned", 1},
    {"PointsBesideNoProgramFile",
     [](const TempDir &d) {
         // Test 1 says there is no program file and has 0 points, yet tests 2 and 3 have 1 point
         // each. The complaint names the first of them, test 2.
         d.Put("mallory/ABC.grd", "  0  1  1\r\n 1.1 HIBA: nincs EXE \xE1llom\xE1ny!\r\n 2.1 \r\n 3.1 \r\n-1 -1 -1 \r\n");
     },
     false,
     "mallory     not read: ABC.grd implausible score: 1 in row 1 of test 2 beside test 1's \"no program file\" (the "
     "checker judges nothing then)",
     1},
    {"TimesBesideNoProgramFile",
     [](const TempDir &d) {
         // All scores are 0 this time, and the single contradiction is the 5 among the times; -1
         // is accepted as the time of a test that was not run.
         d.Put("mallory/ABC.grd", "  0  0  0\r\n 1.1 HIBA: nincs EXE \xE1llom\xE1ny!\r\n 2.1 \r\n 3.1 \r\n-1 5 -1 \r\n");
     },
     false,
     "mallory     not read: ABC.grd implausible: a time of test 2 beside test 1's \"no program file\" (the checker "
     "judges nothing then)",
     1},
    {"TwentyTestsAmongThree", [](const TempDir &d) { d.Put("mallory/ABC.grd", TwentyTests()); }, true,
     "mallory     not read: ABC.grd wrong test count: 20 tests, where the contest file gives ABC 3 tests", 1},
    {"TwoRowsWhereTheTaskHasOne",
     [](const TempDir &d) {
         // Two score lines, and verdict lines .1 and .2 for each test, agree with each other; it
         // is the contest file's 1 row that they contradict.
         d.Put("mallory/ABC.grd", "  1  1  1\r\n  1  1  1\r\n 1.1 HELYES\r\n 1.2 \r\n 2.1 HELYES\r\n 2.2 \r\n"
                                  " 3.1 HELYES\r\n 3.2 \r\n18 27 36 \r\n");
     },
     true, "mallory     not read: ABC.grd wrong row count: 2 rows, where the contest file gives ABC 1 row", 1},
    {"NoTestsWhereTheTaskHasThree", [](const TempDir &d) { d.Put("mallory/ABC.grd", "\r\n"); }, true,
     "mallory     not read: ABC.grd wrong test count: 0 tests, where the contest file gives ABC 3 tests", 1},
    {"ThirtyTwoThousandEmptyLines",
     [](const TempDir &d) {
         // 32768 lines of CR LF are 65536 bytes, four times the limit of 16384. The expected
         // complaint is about the size and says nothing of the content.
         std::string lines;
         for (int i = 0; i < 32768; ++i) lines += "\r\n";
         d.Put("mallory/ABC.grd", lines);
     },
     false, "mallory     not read: ABC.grd is 65536 bytes, more than any grade file (at most 16384)", 1},
    {"TimeMarked999",
     [](const TempDir &d) {
         // The seconds are those of test 2 alone, 18 / 18.2 = 0.99. The marks of tests 1 and 3
         // still count, so the total is 3 and the status 0.
         d.Put("mallory/ABC.grd", "  1  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n999 18 999 \r\n");
     },
     false, "mallory    + + +      3     0.99  (tests 1, 3: time 999, not counted)", 0},
};

class PlantedFile : public testing::TestWithParam<PlantCase> {};

TEST_P(PlantedFile, IsBelievedOnlyAsACheckerWritesIt) {
    TempDir dir;
    dir.Put("alice/ABC.grd", FullMarks);
    fs::create_directories(dir.Path("mallory"));
    // Written before Plant is called, so that a row with a contest file of its own overwrites this
    // one.
    if (GetParam().WithContest && !fs::exists(dir.Path("tests/verseny.dat"))) dir.Put("tests/verseny.dat", ContestFile());
    GetParam().Plant(dir);
    std::vector<std::string> arguments = {"ABC", dir.Path("alice"), dir.Path("mallory")};
    // Goes in right after the task name, which gives: ABC --contest FILE alice mallory.
    if (GetParam().WithContest) arguments.insert(arguments.begin() + 1, {"--contest", dir.Path("tests/verseny.dat")});
    const Result result = ReportInChild(arguments);
    // Stops here on a timeout, since the status and the rows of a killed report would only add
    // misleading failures.
    ASSERT_FALSE(result.TimedOut);
    EXPECT_EQ(result.Status, GetParam().Status) << result.Err;
    EXPECT_EQ(RowOf(result.Out, "mallory"), GetParam().Row) << result.Out;
    // A bad file beside her must not touch another contestant's row: the same marks and 81 ticks
    // are expected whatever mallory planted.
    EXPECT_EQ(RowOf(result.Out, "alice"), "alice      + + +      3     4.45") << result.Out;
}

INSTANTIATE_TEST_SUITE_P(Integrity, PlantedFile, testing::ValuesIn(PlantCases),
                         [](const testing::TestParamInfo<PlantCase> &info) { return info.param.Name; });

// The unprivileged user for the permission case when the tests run as root.
void BecomeNobody() {
    // An ordinary user already lacks the rights that the case needs missing, so nothing has to
    // change.
    if (geteuid() != 0) return;
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group. 121 shows up as the Result's status and tells a failed user change from the report's
    // own exit.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(121);
}

// A directory that may be listed but not searched: the grade file in it
// exists and cannot be opened.
TEST(PlantedFilePermissions, PermissionDeniedIsSaidSo) {
    TempDir dir;
    dir.Put("alice/ABC.grd", FullMarks);
    dir.Put("mallory/ABC.grd", FullMarks);
    // Reading without the search bit lets the names be listed but no file be opened. As root the
    // report runs as another user, so the bits for others (4 of 0744) matter; otherwise the test
    // user owns the directory and the owner's bits (6 of 0644) do.
    fs::permissions(dir.Path("mallory"), fs::perms(geteuid() == 0 ? 0744 : 0644));
    const Result result = ReportInChild({"ABC", dir.Path("alice"), dir.Path("mallory")}, BecomeNobody);
    // Undone before the first ASSERT, which may leave the test early and would otherwise leave a
    // directory that cannot be searched.
    fs::permissions(dir.Path("mallory"), fs::perms(0755));
    ASSERT_FALSE(result.TimedOut);
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(RowOf(result.Out, "mallory"), "mallory     not read: ABC.grd: permission denied") << result.Out;
}

// A grade file swapped for a FIFO, again and again, while the report reads
// it: the report never waits on the FIFO. A report stuck on it is released
// (a writer opens and closes the FIFO) and counted.
TEST(SwappedFifo, NeverHangsTheReport) {
    TempDir dir;
    dir.Put("alice/ABC.grd", FullMarks);
    // The swapper hard-links this file and the FIFO rather than writing new ones, so a swap costs
    // just a link and a rename.
    dir.Put("good.grd", FullMarks);
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0666), 0);
    const std::string grade = dir.Path("alice/ABC.grd");
    std::atomic<bool> stop{false}, finished{false};
    std::atomic<int> reports{0};
    std::thread swapper([&] {
        const std::string a = dir.Path("alice/.swap-a"), b = dir.Path("alice/.swap-b");
        while (!stop) {
            // rename replaces the name in one step: a report finds either the ordinary file or the
            // FIFO at that path, and at no moment a missing file.
            if (link(dir.Path("good.grd").c_str(), a.c_str()) == 0) rename(a.c_str(), grade.c_str());
            if (link(dir.Path("fifo").c_str(), b.c_str()) == 0) rename(b.c_str(), grade.c_str());
        }
    });
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i) {
            // Runs in this process, many times over, to meet the short moment between looking at
            // the file and opening it.
            Report({"ABC", dir.Path("alice")});
            ++reports;
        }
        finished = true;
    });
    // Starts at -1 so that the first look counts as progress even before a report has finished.
    int hangs = 0, seen = -1;
    auto lastProgress = std::chrono::steady_clock::now();
    while (!finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (reports != seen) {
            seen = reports;
            // A stall is measured from the last change of the counter, not from the start, so a
            // slow machine may take as long as it needs for all 2000 reports.
            lastProgress = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastProgress > std::chrono::milliseconds(500)) {
            // A non-blocking open for writing succeeds just when somebody has the FIFO open for
            // reading, and fails with ENXIO otherwise. So 500 ms without progress counts as a hang
            // when a reader really sits on the FIFO, not when a report is merely slow.
            const int fd = open(dir.Path("fifo").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ++hangs;
                // Opening let the stuck reader's open return, and closing gives its read an end of
                // file, so the loop can go on to the next report.
                close(fd);
            }
            // Starts a new 500 ms, or the same stall would be examined again 20 ms later.
            lastProgress = std::chrono::steady_clock::now();
        }
    }
    // The reader is joined first and the swapper stopped after it, so that the file is still being
    // swapped during the last report.
    reader.join();
    stop = true;
    swapper.join();
    EXPECT_EQ(hangs, 0) << "reports stuck on the FIFO, of " << reports;
}

// Places the CSV may not be written to; each is refused before anything is
// read or written, and nothing appears in a contestant's directory.
struct PlaceCase {
    const char *Name;
    // Called when the directories exist and before the report starts; the path it returns goes on
    // the command line unchanged.
    std::function<std::string(const TempDir &)> Csv;  // sets the place up, gives the --csv path
    bool WithContest;
    // A function, because the text holds paths of the temporary directory. It comes without the
    // line end, which the test adds.
    std::function<std::string(const TempDir &)> Complaint;  // the line on standard error
};

// A failure names the row rather than its bytes.
void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.Name; }

// Where a link is involved, the complaint names the path as it was given and not the one it leads
// to, but the directory named is the one where the file would land.
const PlaceCase PlaceCases[] = {
    {"DanglingLinkIntoAContestant",
     [](const TempDir &d) {
         // The target does not exist yet; writing through the link would create mallory's grade
         // file.
         fs::create_symlink(d.Path("mallory/ABC.grd"), d.Path("results.csv"));
         return d.Path("results.csv");
     },
     false,
     [](const TempDir &d) {
         return "grade-report: --csv " + d.Path("results.csv") + " lies in the contestant directory " +
                d.Path("mallory") + "; choose another place";
     }},
    {"SubfolderOfAContestant",
     [](const TempDir &d) {
         // The CSV is two levels below the contestant, so looking at the direct parent of the file
         // is not enough.
         fs::create_directories(d.Path("mallory/sub"));
         return d.Path("mallory/sub/results.csv");
     },
     false,
     [](const TempDir &d) {
         return "grade-report: --csv " + d.Path("mallory/sub/results.csv") + " lies in the contestant directory " +
                d.Path("mallory") + "; choose another place";
     }},
    {"LinksIntoASubfolder",
     [](const TempDir &d) {
         fs::create_directories(d.Path("mallory/sub"));
         // A chain of two links, results.csv to second.csv to mallory/sub/x.csv. The first is
         // relative, so it has to be resolved from its own directory and not from the current one.
         fs::create_symlink(d.Path("mallory/sub/x.csv"), d.Path("second.csv"));
         fs::create_symlink("second.csv", d.Path("results.csv"));
         return d.Path("results.csv");
     },
     false,
     [](const TempDir &d) {
         return "grade-report: --csv " + d.Path("results.csv") + " lies in the contestant directory " +
                d.Path("mallory") + "; choose another place";
     }},
    {"TheTestDirectory", [](const TempDir &d) { return d.Path("tests/results.csv"); }, true,
     [](const TempDir &d) {
         // The directory is known from the path given with --contest, which is why this row needs
         // the contest file on the command line.
         return "grade-report: --csv " + d.Path("tests/results.csv") + " lies in the test directory " + d.Path("tests") +
                "; choose another place";
     }},
    {"AFifo",
     [](const TempDir &d) {
         // Opening this for writing would wait for a reader that does not come, so a report that
         // failed to refuse it would run into the time limit.
         mkfifo(d.Path("results.csv").c_str(), 0666);
         return d.Path("results.csv");
     },
     false, [](const TempDir &d) { return "grade-report: --csv " + d.Path("results.csv") + " is a FIFO; choose a file"; }},
    {"ADevice", [](const TempDir &) { return std::string("/dev/null"); }, false,
     [](const TempDir &) { return std::string("grade-report: --csv /dev/null is a device; choose a file"); }},
};

class CsvPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(CsvPlace, IsRefused) {
    TempDir dir;
    dir.Put("alice/ABC.grd", FullMarks);
    fs::create_directories(dir.Path("mallory"));
    dir.Put("tests/verseny.dat", ContestFile());
    const std::string csv = GetParam().Csv(dir);
    std::vector<std::string> arguments = {"ABC", "--csv", csv, dir.Path("alice"), dir.Path("mallory")};
    if (GetParam().WithContest) arguments.insert(arguments.begin() + 1, {"--contest", dir.Path("tests/verseny.dat")});
    // The empty function stands in the place of `prepare`, to reach the time limit behind it.
    const Result result = ReportInChild(arguments, [] {}, 5);
    ASSERT_FALSE(result.TimedOut) << "the report hangs";
    EXPECT_EQ(result.Status, 2);
    // With a refusal there is no table either: the complaint is the sole output, and it is
    // compared whole.
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, GetParam().Complaint(dir) + "\n");
    std::vector<std::string> left;
    // Directories are skipped because some rows create mallory/sub themselves; any other entry
    // must have come from the report.
    for (const auto &entry : fs::recursive_directory_iterator(dir.Path("mallory")))
        if (!entry.is_directory()) left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(dir.Path("alice/ABC.grd")), FullMarks);
}

INSTANTIATE_TEST_SUITE_P(Integrity, CsvPlace, testing::ValuesIn(PlaceCases),
                         [](const testing::TestParamInfo<PlaceCase> &info) { return info.param.Name; });

// Names and messages that a spreadsheet would take for a formula.
TEST(CsvContent, NoFieldBeginsAFormula) {
    TempDir dir;
    // Zero ticks are a real time here, shown as 0.00 seconds, unlike the 999 that leaves the
    // seconds empty.
    const std::string one = "  1\r\n 1.1 HELYES\r\n0 \r\n";
    for (const char *name : {"=HYPERLINK(\"http:x\";\"y\")", "+1", "-2", "@SUM(A1)", "ok"}) dir.Put(std::string(name) + "/ABC.grd", one);
    // Overwrites the file just made for "ok": a harmless name with a message that begins like a
    // formula, so the message column is tested apart from the name column.
    dir.Put("ok/ABC.grd", "  0\r\n 1.1 =1+1\r\n0 \r\n");
    const Result result = Report({"ABC", "--csv", dir.Path("r.csv"), dir.Path("=HYPERLINK(\"http:x\";\"y\")"),
                                  dir.Path("+1"), dir.Path("-2"), dir.Path("@SUM(A1)"), dir.Path("ok")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // A field that begins with =, +, - or @ gets an apostrophe in front and is quoted, with quotes
    // inside it doubled; "ok" and HELYES stay bare. The four names come in the order of their
    // character codes, + - = @, though the command line gives = first.
    EXPECT_EQ(ReadBytes(dir.Path("r.csv")),
              "contestant,test,row,score,verdict,message,ticks,seconds,run\r\n"
              "\"'+1\",1,1,1,correct,HELYES,0,0.00,\r\n"
              "\"'-2\",1,1,1,correct,HELYES,0,0.00,\r\n"
              "\"'=HYPERLINK(\"\"http:x\"\";\"\"y\"\")\",1,1,1,correct,HELYES,0,0.00,\r\n"
              "\"'@SUM(A1)\",1,1,1,correct,HELYES,0,0.00,\r\n"
              "ok,1,1,0,other,\"'=1+1\",0,0.00,\r\n");
}

// A CSV that cannot be written whole (a file-size limit in the middle of it)
// leaves the old CSV as it was, and no temporary file.
TEST(CsvContent, AFailedWriteKeepsTheOldCsv) {
    TempDir dir;
    std::vector<std::string> arguments = {"ABC", "--csv", dir.Path("out/results.csv")};
    // 40 contestants with 3 tests make 120 lines of at least 34 bytes, over 4000 bytes in all, so
    // the limit of 1000 set below is met well inside the file.
    for (int i = 0; i < 40; ++i) {
        dir.Put("c" + std::to_string(i) + "/ABC.grd", FullMarks);
        arguments.push_back(dir.Path("c" + std::to_string(i)));
    }
    const std::string old = "contestant,test,row,score,verdict,message,ticks,seconds\r\nold,1,1,1,correct,HELYES,0,0.00\r\n";
    dir.Put("out/results.csv", old);
    const Result result = ReportInChild(arguments, [] {
        // By default this signal would end the process at the limit. Ignored, it lets write fail
        // with EFBIG, so the report gets to handle the error itself.
        signal(SIGXFSZ, SIG_IGN);
        // The limit applies to regular files and not to pipes, so the child can still send its
        // output to the test.
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(result.Status, 2);
    // Searched for rather than compared whole, which leaves room for other text around the
    // complaint.
    EXPECT_NE(result.Err.find("grade-report: --csv " + dir.Path("out/results.csv") + " cannot be written"),
              std::string::npos)
        << result.Err;
    EXPECT_EQ(ReadBytes(dir.Path("out/results.csv")), old);
    EXPECT_EQ(NamesIn(dir.Path("out")), std::set<std::string>{"results.csv"});
}

// Ctrl-C while the report runs with its new CSV under way (the table waits
// on a pipe that is not read): the old CSV stays, the temporary file goes,
// and the report ends by the interrupt.
TEST(CsvContent, AnInterruptedRunKeepsTheOldCsv) {
    TempDir dir;
    std::vector<std::string> arguments = {GRADE_REPORT_BINARY, "ABC", "--csv", dir.Path("out/results.csv")};
    // 3000 rows of some 38 bytes come to over 100 kB, more than a Linux pipe holds by default (64
    // KiB), so the table cannot be written out while nobody reads.
    for (int i = 0; i < 3000; ++i) {
        dir.Put("c/" + std::to_string(i) + "/ABC.grd", FullMarks);
        arguments.push_back(dir.Path("c/" + std::to_string(i)));
    }
    const std::string old = "contestant,test,row,score,verdict,message,ticks,seconds\r\n";
    dir.Put("out/results.csv", old);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // An ignored signal stays ignored across exec. Without this, tests started with SIGINT
        // ignored would pass that on, and the interrupt might do nothing.
        signal(SIGINT, SIG_DFL);
        dup2(fds[1], 1);
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        std::vector<char *> argv;
        // The pointers lead into the strings of `arguments`, which must stay unchanged until
        // execv; the null pointer after them ends the list.
        for (std::string &argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(GRADE_REPORT_BINARY, argv.data());
        _exit(127);
    }
    // The reading end stays open in the test until the child has been waited for. Closed earlier,
    // it would make the report fail on a broken pipe instead of waiting on a full one.
    close(fds[1]);
    // The new CSV's temporary file appears while the table waits.
    bool underWay = false;
    // Up to 500 looks 20 ms apart, about 10 seconds, in place of a fixed pause that would be too
    // short on a slow machine.
    for (int tries = 0; tries < 500 && !underWay; ++tries) {
        for (const auto &entry : fs::directory_iterator(dir.Path("out")))
            underWay = underWay || entry.path().extension() == ".tmp";
        if (!underWay) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Expected, not asserted: the test has to go on, so that the child is interrupted and reaped
    // even when this fails.
    EXPECT_TRUE(underWay) << "no temporary file beside the CSV";
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    // The process must die of SIGINT itself. One that tidied up and then exited with a status such
    // as 130 would not pass, since its caller could not see the interrupt.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_EQ(ReadBytes(dir.Path("out/results.csv")), old);
    EXPECT_EQ(NamesIn(dir.Path("out")), std::set<std::string>{"results.csv"});
}

TEST(CsvContent, HungarianSpreadsheets) {
    TempDir dir;
    // The name holds the very separator of this format, the semicolon, so it must be quoted. The
    // accented letters are the bytes E1 and A0, and both are expected as the same letter in UTF-8.
    dir.Put("Kiss; Anna/ABC.grd", "  1  0\r\n 1.1 HELYES\r\n 2.1 HIBA: A megold\xE1s hib\xA0s\r\n18 999 \r\n");
    const Result result = Report({"ABC", "--csv-hu", "--csv=" + dir.Path("r.csv"), dir.Path("Kiss; Anna")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // The file begins with the UTF-8 byte order mark and uses a decimal comma. For the time 999
    // the ticks are kept, while the seconds are left empty.
    EXPECT_EQ(ReadBytes(dir.Path("r.csv")),
              "\xEF\xBB\xBF"
              "contestant;test;row;score;verdict;message;ticks;seconds;run\r\n"
              "\"Kiss; Anna\";1;1;1;correct;HELYES;18;0,99;\r\n"
              "\"Kiss; Anna\";2;1;0;wrong_answer;HIBA: A megoldás hibás;999;;\r\n");
}

TEST(CsvContent, DashIsStandardOutput) {
    TempDir dir;
    dir.Put("alice/ABC.grd", "  1\r\n 1.1 HELYES\r\n18 \r\n");
    const Result result = Report({"ABC", "--csv", "-", dir.Path("alice")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Compared whole, so the table must not appear beside the CSV; 18 ticks give 0.99 seconds.
    EXPECT_EQ(result.Out, "contestant,test,row,score,verdict,message,ticks,seconds,run\r\nalice,1,1,1,correct,HELYES,18,0.99,\r\n");
}

// The table: a directory named twice, two of the same last name, names that
// would steer the terminal, and names that take more or fewer columns than
// they have characters.
TEST(Table, ADirectoryNamedTwiceIsAUsageError) {
    TempDir dir;
    dir.Put("alice/ABC.grd", FullMarks);
    // The second spelling differs as text but means the same directory, so comparing the arguments
    // as strings would not find it. The complaint repeats both as given.
    const Result result = Report({"ABC", dir.Path("alice"), dir.Path("alice") + "/."});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "grade-report: the directory " + dir.Path("alice") + "/. is given twice (also as " +
                              dir.Path("alice") + ")\n");
}

TEST(Table, SameLastNamesAreToldApart) {
    TempDir dir;
    dir.Put("room1/alice/ABC.grd", FullMarks);
    dir.Put("room2/alice/ABC.grd", NoMarks);
    // Here the last two parts, x/bob, are equal too, so three parts are needed to tell them apart,
    // while two are enough for the alices.
    dir.Put("room3/x/bob/ABC.grd", NoMarks);
    dir.Put("room4/x/bob/ABC.grd", NoMarks);
    const Result result =
        Report({"ABC", dir.Path("room2/alice"), dir.Path("room1/alice"), dir.Path("room4/x/bob"), dir.Path("room3/x/bob")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Three contestants share rank 2 with equal totals and times, and stand in the order of their
    // names although the command line has them reversed. The text from "Verdicts" on is left out
    // of the comparison.
    EXPECT_EQ(result.Out.substr(0, result.Out.find("\nVerdicts")),
              "Task ABC: 4 contestants, 3 tests\n"
              "\n"
              "rank contestant  1 2 3  total  seconds\n"
              "   1 room1/alice + + +      3     4.45\n"
              "   2 room2/alice W W W      0     4.45\n"
              "   2 room3/x/bob W W W      0     4.45\n"
              "   2 room4/x/bob W W W      0     4.45\n");
}

// A task of several score rows: each test's cell holds one verdict per row,
// and a message of no known kind names its row.
TEST(Table, EveryRowOfATaskOfSeveralRowsIsShown) {
    TempDir dir;
    // The score lines go by row and the verdict lines by test and row. Row 2 of test 1 has 0
    // points and the missing-line message; row 2 of test 2 has 1 point and an unknown message.
    dir.Put("alice/ABC.grd",
            "  1  1\r\n  0  1\r\n 1.1 HELYES\r\n 1.2 HIBA: Hi\xA0nyzik a sor\r\n 2.1 HELYES\r\n 2.2 Something odd\r\n"
            "18 27 \r\n");
    const Result result = Report({"ABC", dir.Path("alice")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Cell +R is test 1 and +? is test 2. The total is 1 + 1 + 0 + 1 = 3, and 18 + 27 = 45 ticks
    // are 2.47 seconds.
    EXPECT_EQ(result.Out.substr(0, result.Out.find("\nVerdicts")),
              "Task ABC: 1 contestant, 2 tests\n"
              "\n"
              "rank contestant  1  2  total  seconds\n"
              "   1 alice      +R +?      3     2.47\n");
    EXPECT_NE(result.Out.find("\nOther messages:\n  alice, test 2, row 2: \"Something odd\"\n"), std::string::npos)
        << result.Out;
}

TEST(Table, NamesAreShownSafelyAndAligned) {
    TempDir dir;
    // In order: a control character (U+0085), a right-to-left override, two double-width
    // characters, a combining accent and an escape sequence that clears the screen. The first
    // literal is split because the letter b would otherwise be read as another digit of \x85.
    const std::vector<std::string> names = {"a\xC2\x85" "b", "x\xE2\x80\xAE" "gpj.exe", "\xE6\x97\xA5\xE6\x9C\xAC",
                                            "Jose\xCC\x81", "e\x1B[2J"};
    std::vector<std::string> arguments = {"ABC"};
    for (const std::string &name : names) {
        dir.Put(name + "/ABC.grd", FullMarks);
        arguments.push_back(dir.Path(name));
    }
    const Result result = Report(arguments);
    EXPECT_EQ(result.Status, 0) << result.Err;
    // The widest name is the escaped override at 20 columns, and it sets the column for all. The
    // accented name takes 4 columns for 6 bytes and the double-width one 4 columns for 6 bytes, so
    // both get 16 blanks of padding and one to separate.
    EXPECT_EQ(result.Out.substr(0, result.Out.find("\nVerdicts")),
              "Task ABC: 5 contestants, 3 tests\n"
              "\n"
              "rank contestant           1 2 3  total  seconds\n"
              "   1 Jose\xCC\x81                 + + +      3     4.45\n"
              "   1 a\\xC2\\x85b           + + +      3     4.45\n"
              "   1 e\\x1B[2J             + + +      3     4.45\n"
              "   1 x\\xE2\\x80\\xAEgpj.exe + + +      3     4.45\n"
              "   1 \xE6\x97\xA5\xE6\x9C\xAC                 + + +      3     4.45\n");
}

// The command line's manners.
TEST(CommandLineManners, OptionValueAfterAnEqualsSign) {
    TempDir dir;
    dir.Put("alice/ABC.grd", "  1\r\n 1.1 HELYES\r\n18 \r\n");
    // One test instead of the usual three, to agree with the grade file above; otherwise it would
    // be refused for its test count.
    dir.Put("tests/verseny.dat", ContestFile("ABC", 1));
    const Result result =
        Report({"ABC", "--contest=" + dir.Path("tests/verseny.dat"), "--csv=" + dir.Path("r.csv"), dir.Path("alice")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(ReadBytes(dir.Path("r.csv")),
              "contestant,test,row,score,verdict,message,ticks,seconds,run\r\nalice,1,1,1,correct,HELYES,18,0.99,\r\n");
}

TEST(CommandLineManners, HelpNamesEveryOptionTheExitStatusesAndTheVerdicts) {
    const Result result = Report({"--help"});
    EXPECT_EQ(result.Status, 0);
    // Looks for pieces rather than the whole text, so the wording between them may change; a line
    // end inside a piece ties it to the end of its line.
    for (const char *part : {"--contest FILE", "--csv FILE", "--csv -", "--csv-hu", "--text DIR", "--help", "--version",
                             "--opt=VALUE", "-- ends the options", "Exit status:\n", "  0  every grade file was read\n",
                             "  1  some grade file was not read", "  2  a usage error", "  +  correct\n",
                             "  R  the row's line is missing\n", "  ?  another message"})
        EXPECT_NE(result.Out.find(part), std::string::npos) << part;
}

TEST(CommandLineManners, Version) {
    const Result result = Report({"--version"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "grade-report 1.0.0\n");
}

// The built program with its standard output on a pipe that nobody reads:
// exit status 2, not the end by SIGPIPE.
TEST(CommandLineManners, AClosedPipeIsExit2) {
    TempDir dir;
    dir.Put("alice/ABC.grd", FullMarks);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Closed before the fork, so neither process holds a reading end and the program's first write
    // to the pipe already fails.
    close(fds[0]);
    const pid_t pid = fork();
    if (pid == 0) {
        // An ignored SIGPIPE would be inherited through exec and hide a program that dies of it.
        // With the default restored, the program has to deal with the signal itself.
        signal(SIGPIPE, SIG_DFL);
        dup2(fds[1], 1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        // The cast matters: the end of a variable argument list must be passed as a pointer, which
        // a bare 0 or NULL need not be.
        execl(GRADE_REPORT_BINARY, GRADE_REPORT_BINARY, "ABC", dir.Path("alice").c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Asserted first, because WEXITSTATUS has a meaning just for a process that exited; the
    // message names the signal otherwise.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
