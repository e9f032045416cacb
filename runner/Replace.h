// Files put into a contestant's directory in one step: written under a
// temporary name made there exclusively (never through a link), synced when
// asked, and renamed over the name, all through a descriptor of the
// directory, so that a reader sees the old file or the whole new one. The
// rename alone gives that; the sync is for a file that must also outlast a
// crash of the machine once its directory is synced.
#pragma once

#include <cstdint>
#include <string>

namespace runner {

// Whether a replaced file is synced before its rename.
enum class Sync { Yes, No };

// Writes bytes as directoryFd/name; false with error set.
bool ReplaceWithBytes(int directoryFd, const std::string &name, const std::string &bytes, Sync sync,
                      std::string &error);

// Writes the first limit bytes of the file at source as directoryFd/name.
bool ReplaceWithFile(int directoryFd, const std::string &name, const std::string &source, std::uint64_t limit,
                     Sync sync, std::string &error);

}  // namespace runner
