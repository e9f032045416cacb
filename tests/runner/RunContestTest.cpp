// run-contest over whole contests: the program files that cannot run, the
// interrupt, the time's accuracy, named input and output files, the setup
// refusals, --no-sandbox, shards, and the road from running to grading.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "RunnerFixture.h"

using namespace runner_test;

namespace {

// ---- Program files that cannot run ------------------------------------------

struct BadProgram {
    const char *Name;
    // Makes the program file ABC.exe in dir.
    std::function<void(const std::string &dir)> Make;
    const char *Words;  // in the log line; nullptr: no line (the missing file)
    int Status;
};

void PlaceScript(const std::string &dir, const std::string &text, const std::string &name = "ABC.exe") {
    Put(dir + "/" + name, text);
    chmod((dir + "/" + name).c_str(), 0755);
}

const BadProgram BadPrograms[] = {
    {"Missing", [](const std::string &) {}, nullptr, 0},
    {"Link", [](const std::string &dir) { fs::create_symlink(ProgramPath("echo_answer"), dir + "/ABC.exe"); },
     "a link, not the program itself", 1},
    {"Directory", [](const std::string &dir) { fs::create_directory(dir + "/ABC.exe"); }, "a directory", 1},
    {"NotExecutable",
     [](const std::string &dir) {
         fs::copy_file(ProgramPath("echo_answer"), dir + "/ABC.exe");
         chmod((dir + "/ABC.exe").c_str(), 0644);
     },
     "not executable", 1},
    {"OtherMachine",
     [](const std::string &dir) {
         std::string bytes = Read(ProgramPath("echo_answer"));
         bytes[18] = static_cast<char>(bytes[18] ^ 0x40);  // e_machine
         PlaceScript(dir, bytes);
     },
     "another kind of machine", 1},
    {"ScriptOfMissingInterpreter", [](const std::string &dir) { PlaceScript(dir, "#!/nowhere/sh\necho 3 1 2\n"); },
     "interpreter /nowhere/sh is not there", 1},
    {"ScriptOfInterpreterOutsideSandbox",
     [](const std::string &dir) { PlaceScript(dir, "#!" + ProgramPath("echo_answer") + "\n"); },
     "is not in the sandbox", 1},
    {"EmptyFile", [](const std::string &dir) { PlaceScript(dir, ""); }, "neither an executable", 1},
};

void PrintTo(const BadProgram &b, std::ostream *out) { *out << b.Name; }

class BadProgramTest : public testing::TestWithParam<BadProgram> {};

// A clear row, at once, and no planted output or time file left to grade.
TEST_P(BadProgramTest, GetsClearRowAndNoPlantedFiles) {
    const BadProgram &b = GetParam();
    ContestDir c;
    AddRunTask(c, "ABC", "1", {CrLf({"5 3 0"})});
    fs::create_directories(c.Contestant("x"));
    b.Make(c.Contestant("x"));
    c.PutWork("x", "ABC.ki1", CrLf({"3 1 2"}));
    c.PutWork("x", "ABC.st1", TimeFile(1));
    const Ran ran = RunRunContest({"--task=" + c.Tests("ABC"), c.Contestant("x")}, {}, 30);
    EXPECT_EQ(ran.Status, b.Status) << ran.Err;
    EXPECT_LT(ran.Seconds, 10);
    if (b.Words) {
        EXPECT_NE(ran.Err.find(b.Words), std::string::npos) << ran.Err;
        EXPECT_EQ(c.ReadWork("x", "ABC.ki1"), "(missing)");
        EXPECT_EQ(c.ReadWork("x", "ABC.st1"), "(missing)");
        EXPECT_EQ(RecordField(c.ReadWork("x", "ABC.run"), 1, "end"), "not-started");
    } else {
        EXPECT_NE(ran.Err.find("no program file 1"), std::string::npos) << ran.Err;
        EXPECT_EQ(c.ReadWork("x", "ABC.ki1"), CrLf({"3 1 2"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadProgramTest, testing::ValuesIn(BadPrograms),
                         [](const testing::TestParamInfo<BadProgram> &info) { return std::string(info.param.Name); });

// ---- The interrupt ------------------------------------------------------------

// At a few random moments: exit 130 soon, no process of a run left, and
// every output and time file the old one or a whole new one.
TEST(RunContestInterrupt, LeavesOldOrNewFilesAndNoProcess) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> moment(20, 1500);
    for (int round = 0; round < 3; ++round) {
        const int milliseconds = moment(random);
        SCOPED_TRACE("interrupted after " + std::to_string(milliseconds) + " ms");
        ContestDir c;
        AddRunTask(c, "INTR", "0.4", {CrLf({"5 3 0"}), CrLf({"5 3 0"}), CrLf({"5 3 0"})});
        std::vector<std::string> arguments = {"--task=" + c.Tests("INTR"), "-j", "3"};
        for (int who = 0; who < 4; ++who) {
            const std::string name = "c" + std::to_string(who);
            PutProgram(c, name, "INTR", "answer_then_loop");
            for (char test : {'1', '2', '3'}) {
                c.PutWork(name, std::string("INTR.ki") + test, "old");
                c.PutWork(name, std::string("INTR.st") + test, TimeFile(7));
            }
            arguments.push_back(c.Contestant(name));
        }
        const auto start = std::chrono::steady_clock::now();
        const Ran ran = RunRunContest(arguments, [&] {
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(milliseconds);
        });
        if (ran.Status == 0) continue;  // ended before the interrupt came
        EXPECT_EQ(ran.Status, 130) << ran.Err;
        EXPECT_NE(ran.Err.find("interrupted after"), std::string::npos) << ran.Err;
        EXPECT_EQ(ProcessesNamed("INTR.exe").size(), 0u);
        for (int who = 0; who < 4; ++who) {
            const std::string name = "c" + std::to_string(who);
            EXPECT_EQ(Leftovers(c.Contestant(name)), std::vector<std::string>{});
            for (char test : {'1', '2', '3'}) {
                // Each file old or whole new; a new output is the answer, or
                // nothing where the run was ended at its limit before it
                // wrote (a loaded machine).
                const std::string output = c.ReadWork(name, std::string("INTR.ki") + test);
                const std::string time = c.ReadWork(name, std::string("INTR.st") + test);
                EXPECT_TRUE(output == "old" || output == CrLf({"3 1 2"}) || output.empty()) << output;
                EXPECT_TRUE(time == TimeFile(7) || TimeFileNumbers(time).second == -1) << time.size();
            }
        }
    }
}

// ---- The time's accuracy --------------------------------------------------------

// A program using 0.5 s of CPU time (9.1 ticks, so 10) is measured within
// a tick, four of them at once.
TEST(RunContestTime, KnownCpuTimeWithinATick) {
    ContestDir c;
    AddRunTask(c, "CPU", "2", {CrLf({"5 3 0"})});
    std::vector<std::string> arguments = {"--task=" + c.Tests("CPU"), "-j", "4"};
    for (int who = 0; who < 4; ++who) {
        PutProgram(c, "c" + std::to_string(who), "CPU", "cpu_half_second");
        arguments.push_back(c.Contestant("c" + std::to_string(who)));
    }
    const Ran ran = RunRunContest(arguments);
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    for (int who = 0; who < 4; ++who) {
        const auto [ticks, second] = TimeFileNumbers(c.ReadWork("c" + std::to_string(who), "CPU.st1"));
        EXPECT_GE(ticks, 10);
        EXPECT_LE(ticks, 11);
        EXPECT_EQ(second, 0);
    }
}

// The same program under --time=wall, with a limit below its time: ended
// at the limit.
TEST(RunContestTime, WallTimeEndsAtTheLimit) {
    ContestDir c;
    AddRunTask(c, "WALL", "0.2", {CrLf({"5 3 0"})});
    PutProgram(c, "x", "WALL", "sleeper");
    const Ran ran = RunRunContest({"--task=" + c.Tests("WALL"), "--time=wall", c.Contestant("x")});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_LT(ran.Seconds, 1.0);
    const auto [ticks, second] = TimeFileNumbers(c.ReadWork("x", "WALL.st1"));
    EXPECT_GE(ticks, 4);  // above 0.2 s: 3.64 ticks
    EXPECT_EQ(second, -1);
}

// ---- Limits run after run ------------------------------------------------------

// One worker's runs one after another: each may start exactly the
// processes --processes allows, whatever the runs before it left.
TEST(RunContestLimits, ProcessLimitHoldsRunAfterRun) {
    ContestDir c;
    AddRunTask(c, "FORK", "1", {CrLf({"5 3 0"}), CrLf({"5 3 0"})});
    std::vector<std::string> arguments = {"--task=" + c.Tests("FORK"), "-j", "1", "--processes=4"};
    for (const char *who : {"a", "b", "c"}) {
        PutProgram(c, who, "FORK", "fork_count");
        arguments.push_back(c.Contestant(who));
    }
    const Ran ran = RunRunContest(arguments);
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    for (const char *who : {"a", "b", "c"})
        for (const char *output : {"FORK.ki1", "FORK.ki2"}) EXPECT_EQ(c.ReadWork(who, output), "3\n") << who << " " << output;
}

// ---- Named files, scripts --------------------------------------------------------

TEST(RunContestFiles, NamedInputAndOutputOfAScript) {
    ContestDir c;
    AddRunTask(c, "NAMED", "2", {CrLf({"5 3 0"})});
    fs::create_directories(c.Contestant("x"));
    PlaceScript(c.Contestant("x"),
                "#!/bin/sh\nread first rest < in.txt && [ \"$first\" = 5 ] && printf '3 1 2\\r\\n' > out.txt\n",
                "NAMED.exe");
    const Ran ran = RunRunContest(
        {"--task=" + c.Tests("NAMED"), "--input-name=in.txt", "--output-name=out.txt", c.Contestant("x")});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(c.ReadWork("x", "NAMED.ki1"), CrLf({"3 1 2"}));
    EXPECT_EQ(RecordField(c.ReadWork("x", "NAMED.run"), 1, "end"), "exit:0");
}

// Standard error's first bytes are in the record, escaped.
TEST(RunContestFiles, RecordKeepsStandardError) {
    ContestDir c;
    AddRunTask(c, "ERR", "2", {CrLf({"5 3 0"})});
    PutProgram(c, "x", "ERR", "echo_answer");
    const Ran ran = RunRunContest({"--task=" + c.Tests("ERR"), c.Contestant("x")});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(RecordField(c.ReadWork("x", "ERR.run"), 1, "stderr"), "to");  // "to stderr\x0A", to its first blank
    EXPECT_NE(c.ReadWork("x", "ERR.run").find("stderr=to stderr\\x0A\n"), std::string::npos);
}

// A folder on the way to a contestant's directory replaced, after start-up,
// by a link to the folder of another contestant's of the same name: the
// contestant's runs neither read nor write the other directory, and its row
// says so.
TEST(RunContestFiles, DirectoryReplacedOnItsWayReachesNoOtherDirectory) {
    ContestDir c;
    AddRunTask(c, "SWAP", "2", {CrLf({"5 3 0"}), CrLf({"5 3 0"}), CrLf({"5 3 0"})});
    PutProgram(c, "a", "SWAP", "cpu_half_second");
    PutProgram(c, "room/b", "SWAP", "echo_answer");
    fs::create_directories(c.Contestant("other/b"));
    const auto start = std::chrono::steady_clock::now();
    bool swapped = false;
    // While a's runs take their half seconds, room is renamed and a link to
    // other takes its name; the callback never interrupts.
    const Ran ran =
        RunRunContest({"--task=" + c.Tests("SWAP"), "-j", "1", c.Contestant("a"), c.Contestant("room/b")}, [&] {
            if (!swapped && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300)) {
                fs::rename(c.Contestant("room"), c.Contestant("room.moved"));
                fs::create_directory_symlink(c.Contestant("other"), c.Contestant("room"));
                swapped = true;
            }
            return false;
        });
    ASSERT_TRUE(swapped);
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_NE(ran.Err.find(c.Contestant("room/b") + " SWAP: replaced since it was named"), std::string::npos) << ran.Err;
    EXPECT_TRUE(fs::is_empty(c.Contestant("other/b")));
}

// ---- Setup ------------------------------------------------------------------------

TEST(RunContestSetup, WithoutBwrapRefusesNamingThePackage) {
    ContestDir c;
    AddRunTask(c, "ABC", "1", {CrLf({"5 3 0"})});
    PutProgram(c, "x", "ABC", "echo_answer");
    const Ran ran = RunProgram(RUN_CONTEST_BINARY, {"--task=" + c.Tests("ABC"), c.Contestant("x")}, {}, 30,
                               {"PATH=" + c.Root()});
    EXPECT_EQ(ran.Status, 2);
    EXPECT_NE(ran.Err.find("install the package bubblewrap"), std::string::npos) << ran.Err;
    EXPECT_EQ(c.ReadWork("x", "ABC.ki1"), "(missing)");
}

// A sandbox that cannot start (here a bwrap that only fails) is a run not
// made: exit status 1, its words in the log, no time file.
TEST(RunContestSetup, SandboxThatDoesNotStartIsNoRun) {
    ContestDir c;
    AddRunTask(c, "ABC", "1", {CrLf({"5 3 0"})});
    PutProgram(c, "x", "ABC", "echo_answer");
    const std::string bin = c.Root() + "/bin";
    fs::create_directories(bin);
    chmod(c.Root().c_str(), 0755);  // the runs start as nobody when run as root
    PlaceScript(bin, "#!/bin/sh\necho 'bwrap: setting up uid map: Permission denied' >&2\nexit 1\n", "bwrap");
    const Ran ran = RunProgram(RUN_CONTEST_BINARY, {"--task=" + c.Tests("ABC"), c.Contestant("x")}, {}, 30,
                               {"PATH=" + bin + ":/usr/bin:/bin"});
    EXPECT_EQ(ran.Status, 1) << ran.Err;
    EXPECT_NE(ran.Err.find("could not be started: the sandbox failed: bwrap: setting up uid map"), std::string::npos)
        << ran.Err;
    EXPECT_EQ(c.ReadWork("x", "ABC.st1"), "(missing)");
    EXPECT_EQ(RecordField(c.ReadWork("x", "ABC.run"), 1, "end"), "not-started");
}

TEST(RunContestSetup, UsageErrors) {
    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"/tmp"}, {"--task=/tmp"}, {"--time=both", "--task=/tmp", "/tmp"},
                                               {"--shard=5/4", "--task=/tmp", "/tmp"},
                                               {"--input-name=a/b", "--task=/tmp", "/tmp"}}) {
        const Ran ran = RunRunContest(arguments);
        EXPECT_EQ(ran.Status, 2) << arguments[0];
    }
    EXPECT_EQ(RunRunContest({"--version"}).Out, "run-contest 1.0.0\n");
}

// Without the sandbox the same program reads the expected output (here
// readable by everyone), and the summary says there was no sandbox.
TEST(RunContestSetup, NoSandboxSaysSo) {
    ContestDir c;
    chmod(c.Root().c_str(), 0755);
    AddRunTask(c, "NOSB", "1", {CrLf({"5 3 0", c.Tests("NOSB") + "/NOSB.ki1"})});
    PutProgram(c, "x", "NOSB", "read_path");
    const Ran ran = RunRunContest({"--task=" + c.Tests("NOSB"), "--no-sandbox", c.Contestant("x")});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    EXPECT_EQ(c.ReadWork("x", "NOSB.ki1"), CrLf({"1 2 3"}));
    EXPECT_NE(ran.Err.find("NOT in a sandbox (--no-sandbox)"), std::string::npos) << ran.Err;
}

// ---- Shards ------------------------------------------------------------------------

// The files of every contestant's directory: name -> bytes, time files
// reduced to their second number and record lines to their ends.
std::map<std::string, std::string> Files(const ContestDir &c) {
    std::map<std::string, std::string> files;
    for (const auto &who : fs::directory_iterator(c.Contestants()))
        for (const auto &file : fs::directory_iterator(who.path())) {
            const std::string name = who.path().filename().string() + "/" + file.path().filename().string();
            std::string bytes = Read(file.path().string());
            if (name.find(".st") != std::string::npos) bytes = std::to_string(TimeFileNumbers(bytes).second);
            if (name.find(".run") != std::string::npos) bytes = RecordField(bytes, 1, "end") + RecordField(bytes, 2, "end");
            files[name] = bytes;
        }
    return files;
}

// Four shards through GNU parallel leave the files one run leaves.
TEST(RunContestShards, FourShardsThroughParallelAsOneRun) {
    if (system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    ContestDir one, four;
    const char *programs[] = {"echo_answer", "crash", "read_path", "fork_count", "echo_answer"};
    for (ContestDir *c : {&one, &four}) {
        AddRunTask(*c, "SH", "1", {CrLf({"5 3 0"}), CrLf({"5 3 0"})});
        for (int who = 0; who < 10; ++who) PutProgram(*c, "c" + std::to_string(who), "SH", programs[who % 5]);
    }
    const Ran whole = RunRunContest({"--task=" + one.Tests("SH"), "-C", one.Contestants()});
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    const std::string command = "parallel --halt now,fail=1 " + std::string(RUN_CONTEST_BINARY) + " --task=" +
                                four.Tests("SH") + " -C " + four.Contestants() + " --shard={}/4 ::: 1 2 3 4";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_EQ(Files(four), Files(one));
    EXPECT_EQ(Files(one).size(), 10u * 6);
}

// The end of the CSV line that begins with start, from its last field's
// separator; "(no line)" when no line begins so.
std::string CsvLineEnd(const std::string &csv, const std::string &start) {
    const std::size_t at = csv.compare(0, start.size(), start) == 0 ? 0 : csv.find("\n" + start);
    if (at == std::string::npos) return "(no line)";
    const std::size_t end = csv.find("\r\n", at);
    if (end == std::string::npos) return "(no line)";
    return csv.substr(csv.rfind(',', end), end + 2 - csv.rfind(',', end));
}

// ---- The road: run, then grade ---------------------------------------------------------

TEST(RunContestRoad, RunThenGradeContest) {
    ContestDir c;
    AddRunTask(c, "ROAD", "1", {CrLf({"5 3 0"}), CrLf({"5 3 0"})});
    PutProgram(c, "right", "ROAD", "echo_answer");
    PutProgram(c, "slow", "ROAD", "endless_loop");
    const Ran ran = RunRunContest({"--task=" + c.Tests("ROAD"), "-C", c.Contestants()});
    ASSERT_EQ(ran.Status, 0) << ran.Err;
    const Ran graded = RunProgram(GRADE_CONTEST_BINARY, {"--task=" + c.Tests("ROAD"), "-C", c.Contestants()});
    EXPECT_EQ(graded.Status, 0) << graded.Err;
    EXPECT_EQ(c.ReadWork("right", "ROAD.grd"), CrLf({"  1  1", " 1.1 HELYES", " 2.1 HELYES", "1 1 "}));
    EXPECT_EQ(c.ReadWork("slow", "ROAD.grd"),
              CrLf({"  0  0", " 1.1 HIBA: Id\xF5limit t\xFAll\xE9p\xE9s", " 2.1 HIBA: Id\xF5limit t\xFAll\xE9p\xE9s",
                    "999 999 "}));
}

// grade-contest's table marks the runs that crashed, ran into the memory
// limit or were ended at the time limit beside their verdicts.
TEST(RunContestRoad, TableMarksRunsFromTheRecord) {
    ContestDir c;
    AddRunTask(c, "MARK", "0.5", {CrLf({"5 3 0"})});
    PutProgram(c, "a_right", "MARK", "echo_answer");
    PutProgram(c, "b_crash", "MARK", "crash");
    PutProgram(c, "c_slow", "MARK", "endless_loop");
    PutProgram(c, "d_hog", "MARK", "memory_hog");
    ASSERT_EQ(RunRunContest({"--task=" + c.Tests("MARK"), "--memory=64", "-C", c.Contestants()}).Status, 0);
    ASSERT_EQ(mkdir((c.Root() + "/results").c_str(), 0755), 0);
    const Ran graded = RunProgram(GRADE_CONTEST_BINARY, {"--task=" + c.Tests("MARK"), "--csv=" + c.Root() + "/results",
                                                         "--json=" + c.Root() + "/results.json", "-C", c.Contestants()});
    EXPECT_NE(graded.Out.find("\n   1 a_right    +       1"), std::string::npos) << graded.Out << graded.Err;
    EXPECT_NE(graded.Out.find("\n   2 b_crash    Wc      0"), std::string::npos) << graded.Out;
    EXPECT_NE(graded.Out.find("\n   2 c_slow     Tt      0"), std::string::npos) << graded.Out;
    EXPECT_NE(graded.Out.find("\n   2 d_hog      Wm      0"), std::string::npos) << graded.Out;
    EXPECT_NE(graded.Out.find("  t  the run was ended at the time limit"), std::string::npos) << graded.Out;
    // The CSV's last column and the JSON's run field say the same.
    const std::string csv = Read(c.Root() + "/results/MARK.csv");
    EXPECT_EQ(CsvLineEnd(csv, "a_right,1,1,1,correct,"), ",\r\n") << csv;
    EXPECT_EQ(CsvLineEnd(csv, "b_crash,1,1,0,"), ",crashed\r\n") << csv;
    EXPECT_EQ(CsvLineEnd(csv, "c_slow,1,1,0,time_limit,"), ",time\r\n") << csv;
    EXPECT_EQ(CsvLineEnd(csv, "d_hog,1,1,0,"), ",memory\r\n") << csv;
    const std::string json = Read(c.Root() + "/results.json");
    for (const char *run : {"\"run\":null", "\"run\":\"crashed\"", "\"run\":\"time\"", "\"run\":\"memory\""})
        EXPECT_NE(json.find(run), std::string::npos) << run << "\n" << json;
}

// A planted record marks, but earns nothing: the score and the verdict are
// the grade file's.
TEST(RunContestRoad, PlantedRecordOnlyAnnotates) {
    ContestDir c;
    AddRunTask(c, "PLNT", "1", {CrLf({"5 3 0"})});
    PutProgram(c, "x", "PLNT", "echo_answer");
    ASSERT_EQ(RunRunContest({"--task=" + c.Tests("PLNT"), c.Contestant("x")}).Status, 0);
    c.PutWork("x", "PLNT.ki1", CrLf({"9 9 9"}));
    c.PutWork("x", "PLNT.run", "run-contest record 1\n1 end=exit:0 cpu_ms=1 wall_ms=1 memory_kib=1 limit=time ticks=1 stderr=\n");
    ASSERT_EQ(mkdir((c.Root() + "/results").c_str(), 0755), 0);
    const Ran graded = RunProgram(GRADE_CONTEST_BINARY,
                                  {"--task=" + c.Tests("PLNT"), "--csv=" + c.Root() + "/results", c.Contestant("x")});
    EXPECT_NE(graded.Out.find("\n   1 x          Wt      0"), std::string::npos) << graded.Out;
    const std::string csv = Read(c.Root() + "/results/PLNT.csv");
    EXPECT_EQ(CsvLineEnd(csv, "x,1,1,0,wrong_answer,HIBA: A megold\xC3\xA1s hib\xC3\xA1s,"), ",time\r\n") << csv;
}

}  // namespace
