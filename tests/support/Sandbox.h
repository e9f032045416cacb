// End-to-end test support: a throw-away test directory and contestant
// directory, the built checker (or another program of the build) placed in
// the test directory under a task's name, and a run of it as an organiser
// would start it.
#pragma once

#include <string>
#include <vector>

// What one run of the checker left: its exit status and its exact standard
// output bytes. Signalled is set when it ended by a signal instead.
struct CheckerRun {
    int ExitStatus = -1;
    bool Signalled = false;
    std::string StdOut;
};

class Sandbox {
public:
    // Makes <tmp>/tests and <tmp>/work. The checker, or the program at the
    // path `program` when one is given, is placed as tests/<programName> (a
    // copy, or a symbolic link when link is true).
    explicit Sandbox(const std::string &programName = "ABC.exe", bool link = false, const std::string &program = "");
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    std::string Root() const { return root_; }
    std::string TestDir() const { return root_ + "/tests"; }
    std::string WorkDir() const { return root_ + "/work"; }
    std::string ProgramPath() const { return TestDir() + "/" + programName_; }

    // Files by path relative to the test or the contestant's directory.
    void PutTestFile(const std::string &name, const std::string &bytes) const;
    void PutWorkFile(const std::string &name, const std::string &bytes) const;
    std::string ReadWorkFile(const std::string &name) const;
    bool WorkFileExists(const std::string &name) const;

    // Runs the checker from the contestant's directory, started through
    // invokedAs (default: its full path in the test directory), with an
    // empty environment and no arguments.
    CheckerRun Run(const std::string &invokedAs = "") const;

private:
    std::string root_;
    std::string programName_;
};

// Writes bytes to a file, creating it.
void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);
bool FileExists(const std::string &path);

// The 8 bytes of a time file: ticks, then aux, little-endian.
std::string TimeFile(int ticks, int aux = 0);

// Lines joined with CR LF after each.
std::string CrLf(const std::vector<std::string> &lines);

// Runs program (a path) with arguments in directory, capturing standard
// output, with an empty environment. Used by Sandbox::Run and by tests that
// need to start the checker in unusual ways.
CheckerRun RunProgram(const std::string &program, const std::string &argv0, const std::string &directory);

// The path of the checker binary under test.
std::string CheckerBinary();
