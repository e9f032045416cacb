// run-contest's options, as the command line gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contest/CommandLine.h"
#include "runner/Execution.h"

namespace runner {

// The options both tools take (contest/CommandLine.h), Jobs filled in (one
// per processor) when not given, and run-contest's own.
struct Options : contest::CommonOptions {
    bool WallTime = false;
    std::uint64_t MemoryMib = 256;
    std::uint64_t OutputMib = 64;
    int Processes = 1;
    std::string InputName;
    std::string OutputName;
    bool NoSandbox = false;
    int Shard = 1;
    int Shards = 1;
};

// The help text.
extern const char Usage[];

// Fills options; returns the complaint of a usage error, or an empty text.
std::string ParseArguments(const std::vector<std::string> &arguments, Options &options);

}  // namespace runner
