/*
 * Prepares files for the text layer's tests, drives its reading operations from short scripts and
 * turns results into comparable strings. A reading test goes through OpenContent, which writes the
 * bytes to disk and opens them with MustOpenRead; RunScript then splits a script into operations,
 * has Perform run each, and adds any error code to the trace. IoError and TextReadBlock are shared
 * by all tests in the process, so the fixture clears the one and saves and restores the other
 * around each test.
 */
#include "TextTestSupport.h"
#include "support/RowName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace textfiles_test {

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/textfiles_test.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed: " << strerror(errno);
        return;
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // An empty path means the constructor made no directory, so there is nothing to remove.
    if (path_.empty()) return;
    // With an error_code argument remove_all reports a failure there instead of throwing a
    // filesystem error out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedChdir::ScopedChdir(const std::string &directory) {
    char here[4096];
    // If getcwd fails, previous_ stays empty and the destructor does not try to change back.
    if (getcwd(here, sizeof here) != nullptr) previous_ = here;
    if (chdir(directory.c_str()) != 0) ADD_FAILURE() << "chdir " << directory << ": " << strerror(errno);
}

ScopedChdir::~ScopedChdir() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) ADD_FAILURE() << "chdir back failed";
}

void WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers the open
    // and the write.
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string &path) {
    struct stat info;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return lstat(path.c_str(), &info) == 0;
}

ShortText Text(const std::string &bytes) {
    ShortText text{};
    // The cut comes before the cast: 256 cast straight to uint8_t would become 0.
    text.Length = static_cast<uint8_t>(bytes.size() < 255 ? bytes.size() : 255);
    memcpy(text.Bytes, bytes.data(), text.Length);
    return text;
}

std::string Bytes(const ShortText &text) { return std::string(reinterpret_cast<const char *>(text.Bytes), text.Length); }

std::unique_ptr<TextFile> NewTextFile() { return std::make_unique<TextFile>(); }

void MustOpenRead(TextFile &file, const std::string &path) {
    // Compared with the value from before the open, so an error already pending does not by itself
    // fail the test. The path must fit in 255 bytes, since Text cuts it.
    uint16_t before = IoError;
    OpenRead(file, Text(path));
    ASSERT_EQ(IoError, before) << "OpenRead " << path;
}

std::string Shown(const std::string &bytes) {
    std::string shown;
    // The unsigned type keeps 0xFF at 255; as a signed char it would print as a longer negative
    // number. A blank becomes \x20, so blanks within a result cannot be confused with those
    // RunScript puts between results.
    for (unsigned char c : bytes) {
        if (c > 0x20 && c < 0x7F && c != '[' && c != ']' && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            // Room for the backslash, the x, two digits and the closing NUL.
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    return shown;
}

std::string TokenOf(int length) {
    std::string token;
    for (int i = 0; i < length; ++i) token += static_cast<char>('a' + i % 26);
    return token;
}

namespace {
// "[shown]". Built by appending: g++ 12 at -O3 reports a false overlap inside
// std::string for "[" + shown.
std::string Bracketed(const std::string &shown) {
    std::string text = "[";
    text += shown;
    text += ']';
    return text;
}
}  // namespace

std::string Perform(TextFile &file, const std::string &op) {
    switch (op.empty() ? '?' : op[0]) {
    case 'I':
        return std::to_string(ReadInt(file));
    case 'R': {
        char value[80];
        // 21 significant digits are enough to tell apart any two values of the x87 80-bit format.
        snprintf(value, sizeof value, "%.21Lg", ReadReal(file));
        return value;
    }
    case 'L':
        // The number after the L is the length limit; atoi gives 0 when no digits follow.
        return Bracketed(Shown(Bytes(ReadLine(file, std::atoi(op.c_str() + 1)))));
    case 'S':
        SkipLine(file);
        return "S";
    case 'A':
        return AtLineEnd(file) ? "1" : "0";
    case 'E':
        return SeekLineEnd(file) ? "1" : "0";
    case 'T':
        return TextEnded(file) ? "1" : "0";
    case 'Z':
        return SeekTextEnd(file) ? "1" : "0";
    case 'K':
    case 'Q': {
        ShortText token;
        // A token of 256 bytes gives its first 255 with "+" from K, then "[v]" without it from Q.
        bool more = op[0] == 'K' ? ReadToken(file, token) : ReadTokenRest(file, token);
        return Bracketed(Shown(Bytes(token))) + (more ? "+" : "");
    }
    }
    ADD_FAILURE() << "unknown operation in script: " << op;
    return "?";
}

std::string RunScript(TextFile &file, const std::string &script) {
    std::istringstream ops(script);
    std::string op, trace;
    while (ops >> op) {
        std::string result = Perform(file, op);
        // Taking the error after each operation keeps it from affecting the next one; a code of
        // 104 adds "!104" to the result.
        if (uint16_t error = TakeIoError()) {
            result += '!';
            result += std::to_string(error);
        }
        trace += (trace.empty() ? "" : " ") + result;
    }
    return trace;
}

// The tiny sizes make refills fall inside tokens, numbers and line ends; the last is the whole
// buffer.
std::vector<int> ReadBlockSizes() { return {1, 2, 3, 7, TextBufferSize}; }

std::string BlockSizeName(const ::testing::TestParamInfo<int> &info) { return "Block" + std::to_string(info.param); }

void ReadBlockTest::SetUp() {
    savedBlock_ = TextReadBlock;
    TextReadBlock = GetParam();
    TakeIoError();
}

void ReadBlockTest::TearDown() {
    // Files are closed first, so that an error from closing is dropped below too, and before dir_
    // is destroyed with the directory.
    for (auto &file : files_)
        if (file->Mode != TextClosed) CloseFile(*file);
    TakeIoError();
    TextReadBlock = savedBlock_;
}

void PrintTo(const ScriptCase &c, std::ostream *os) { *os << c.Name; }

std::string BlockRowName(const char *words, int block) { return RowName(words) + "_Block" + std::to_string(block); }

TextFile &ReadBlockTest::OpenContent(const std::string &content) {
    std::string path = dir_.File("content" + std::to_string(++fileCount_) + ".txt");
    WriteBytes(path, content);
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    files_.push_back(NewTextFile());
    MustOpenRead(*files_.back(), path);
    return *files_.back();
}

void StdOutToFile(const std::string &path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit ends the child at once, without exit handlers; 250 shows the parent that the set-up
    // failed.
    if (fd < 0 || dup2(fd, 1) < 0) _exit(250);
    close(fd);
}

std::string RunErrorLine(int code, uint16_t fileNumber, int line) {
    char text[64];
    snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code, fileNumber,
             static_cast<unsigned>(line) & 0xFFFF);
    return text;
}

}  // namespace textfiles_test
