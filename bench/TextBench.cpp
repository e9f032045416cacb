// Benchmarks of the text layer's reading, through the real host and the
// page cache, in bytes per second of the file read:
//   ReadInt      a file of a million integer tokens, ten to a CR LF line;
//   SeekLineEnd  a line of 256 MiB of blanks, then CR LF;
//   SkipLine     a line of 256 MiB of token bytes, then CR LF.
// Each iteration opens the file, reads it and closes it, and checks that the
// read came out as the file says, so that a broken scan is never timed.
// The files are made once in a directory under /tmp and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "textfiles/TextFiles.h"

namespace {

constexpr int TokenCount = 1000000;
constexpr long long LongLineBytes = 256LL << 20;

std::string Directory;
TextFile File;  // global: the record holds the read buffer

// Writes head, then count copies of fill, then tail.
bool WriteFile(const std::string &path, const std::string &head, char fill, long long count, const std::string &tail) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
    std::string chunk(1 << 20, fill);
    for (long long left = count; ok && left > 0;) {
        size_t n = static_cast<size_t>(std::min<long long>(left, static_cast<long long>(chunk.size())));
        ok = write(fd, chunk.data(), n) == static_cast<ssize_t>(n);
        left -= static_cast<long long>(n);
    }
    ok = ok && write(fd, tail.data(), tail.size()) == static_cast<ssize_t>(tail.size());
    return close(fd) == 0 && ok;
}

// The numbers 1..TokenCount, ten to a line.
const std::string &TokenFile(long long *bytes) {
    static std::string path;
    static long long size = 0;
    if (path.empty()) {
        std::string text;
        for (int i = 1; i <= TokenCount; ++i) {
            text += std::to_string(i);
            text += i % 10 == 0 ? "\r\n" : " ";
        }
        size = static_cast<long long>(text.size());
        if (!WriteFile(Directory + "/tokens.txt", text, ' ', 0, "")) return path;
        path = Directory + "/tokens.txt";
    }
    *bytes = size;
    return path;
}

const std::string &BlankLine() {
    static std::string path;
    if (path.empty() && WriteFile(Directory + "/blanks.txt", "", ' ', LongLineBytes, "\r\nz")) path = Directory + "/blanks.txt";
    return path;
}

const std::string &TokenLine() {
    static std::string path;
    if (path.empty() && WriteFile(Directory + "/line.txt", "", 'x', LongLineBytes, "\r\nnext")) path = Directory + "/line.txt";
    return path;
}

bool Open(const std::string &path) {
    if (path.empty()) return false;
    OpenRead(File, TextOf(path.c_str()));
    return TakeIoError() == 0;
}

// Closes the file; false when an error was pending or closing failed.
bool CloseClean() {
    bool clean = TakeIoError() == 0;
    CloseFile(File);
    return TakeIoError() == 0 && clean;
}

void BM_ReadInt(benchmark::State &state) {
    long long bytes = 0;
    const std::string &path = TokenFile(&bytes);
    const long long expectedSum = static_cast<long long>(TokenCount) * (TokenCount + 1) / 2;
    for (auto _ : state) {
        if (!Open(path)) return state.SkipWithError("cannot open the token file");
        long long sum = 0;
        for (int i = 0; i < TokenCount; ++i) sum += ReadInt(File);
        if (!CloseClean() || sum != expectedSum) return state.SkipWithError("the tokens read wrongly");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_SeekLineEnd(benchmark::State &state) {
    const std::string &path = BlankLine();
    for (auto _ : state) {
        if (!Open(path)) return state.SkipWithError("cannot open the blank line");
        bool ended = SeekLineEnd(File);
        SkipLine(File);
        bool nextLine = !AtLineEnd(File) && ReadLine(File, 255).Length == 1;
        if (!CloseClean() || !ended || !nextLine) return state.SkipWithError("the blank line read wrongly");
    }
    state.SetBytesProcessed(state.iterations() * LongLineBytes);
}

void BM_SkipLine(benchmark::State &state) {
    const std::string &path = TokenLine();
    for (auto _ : state) {
        if (!Open(path)) return state.SkipWithError("cannot open the long line");
        SkipLine(File);
        bool nextLine = ReadLine(File, 255).Length == 4;
        if (!CloseClean() || !nextLine) return state.SkipWithError("the long line read wrongly");
    }
    state.SetBytesProcessed(state.iterations() * LongLineBytes);
}

BENCHMARK(BM_ReadInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekLineEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    char pattern[] = "/tmp/text_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        perror("mkdtemp");
        return 1;
    }
    Directory = pattern;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(Directory, ignored);
    return 0;
}
