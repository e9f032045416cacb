// A written file whose hand-over to the host failed is never given its name,
// whatever its caller did with the pending error: under a small file-size
// limit and at small hand-over sizes, the old file stays, byte for byte, and
// CloseFile reports the failure.
#include "TextTestSupport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <tuple>

namespace textfiles_test {
namespace {

// What the caller does with the failure of a hand-over.
enum class Caller {
    LeavesItPending,         // writes on (nothing more is collected) and closes
    TakesItAtTheEnd,         // writes on, then takes the error and closes
    TakesEachOne,            // takes every error at once and writes on
    TakesItAndRoomComesBack  // takes it, the file may grow again, writes on
};

const char *NameOf(Caller caller) {
    switch (caller) {
    case Caller::LeavesItPending: return "LeavesItPending";
    case Caller::TakesItAtTheEnd: return "TakesItAtTheEnd";
    case Caller::TakesEachOne: return "TakesEachOne";
    case Caller::TakesItAndRoomComesBack: return "TakesItAndRoomComesBack";
    }
    return "?";
}

void PrintTo(Caller caller, std::ostream *out) { *out << NameOf(caller); }

using CutCase = std::tuple<int, Caller>;  // hand-over size, caller

constexpr rlim_t SizeLimit = 10;

// In a child: files may grow to SizeLimit bytes; writes twice the hand-over
// size and 20 bytes more to path, one byte at a time, so that a hand-over
// fails before CloseFile, treats the failure as caller says, closes the file
// and exits with the pending code.
[[noreturn]] void WriteCutFile(const std::string &path, int block, Caller caller) {
    StartRun();  // ignores SIGXFSZ, so a write past the limit fails instead
    struct rlimit size = {SizeLimit, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(250);
    TextWriteBlock = block;
    TextFile *file = new TextFile{};
    OpenWrite(*file, Text(path));
    if (IoError != 0) _exit(251);
    const int count = 2 * block + 20;
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        WriteChar(*file, 'z');
        if (IoError == 0) continue;
        failed = true;
        if (caller == Caller::TakesEachOne) TakeIoError();
        if (caller == Caller::TakesItAndRoomComesBack && TakeIoError() != 0) {
            size.rlim_cur = RLIM_INFINITY;
            if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(252);
        }
    }
    if (!failed) _exit(253);  // the limit never bit: the row shows nothing
    if (caller == Caller::TakesItAtTheEnd) TakeIoError();
    CloseFile(*file);
    PlatformExit(TakeIoError());
}

std::vector<std::string> NamesIn(const std::string &directory) {
    std::vector<std::string> names;
    for (const auto &item : std::filesystem::directory_iterator(directory)) names.push_back(item.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class CutFileTest : public ::testing::TestWithParam<CutCase> {
protected:
    TempDir dir_;
};

TEST_P(CutFileTest, KeepsTheOldFileAndReports101) {
    auto [block, caller] = GetParam();
    const std::string path = dir_.File("grade.grd");
    WriteBytes(path, "old grade\r\n");
    EXPECT_EXIT(WriteCutFile(path, block, caller), ::testing::ExitedWithCode(101), "");
    EXPECT_EQ(ReadBytes(path), "old grade\r\n");
    EXPECT_EQ(NamesIn(dir_.Path()), std::vector<std::string>{"grade.grd"});
}

std::string CutCaseName(const ::testing::TestParamInfo<CutCase> &info) {
    return "Block" + std::to_string(std::get<0>(info.param)) + "_" + NameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(WriteBlocks, CutFileTest,
                         ::testing::Combine(::testing::Values(1, 2, 3, 7, TextBufferSize),
                                            ::testing::Values(Caller::LeavesItPending, Caller::TakesItAtTheEnd,
                                                              Caller::TakesEachOne,
                                                              Caller::TakesItAndRoomComesBack)),
                         CutCaseName);

}  // namespace
}  // namespace textfiles_test
