// The bulk byte scans under the text layer: the first byte of each class,
// by the host's widest path and by the word path that other hosts use, at
// every place a stop byte can fall relative to 8-, 16-, 64- and 128-byte
// steps.
// Buffers are exactly as long as the range scanned, so a read past its end
// shows under AddressSanitizer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ByteScan.h"

namespace {

enum class Scan { CrOrTextEnd, BlankStopKeepingCr, BlankStop, TokenEnd, AnyLineEnd, BlankStopWithinLine };
enum class Path { Host, Words };

const char *NameOf(Scan scan) {
    switch (scan) {
    case Scan::CrOrTextEnd: return "CrOrTextEnd";
    case Scan::BlankStopKeepingCr: return "BlankStopKeepingCr";
    case Scan::BlankStop: return "BlankStop";
    case Scan::TokenEnd: return "TokenEnd";
    case Scan::AnyLineEnd: return "AnyLineEnd";
    case Scan::BlankStopWithinLine: return "BlankStopWithinLine";
    }
    return "?";
}

void PrintTo(Scan scan, std::ostream *out) { *out << NameOf(scan); }
void PrintTo(Path path, std::ostream *out) { *out << (path == Path::Host ? "Host" : "Words"); }

// The scans as the text layer uses them.
const unsigned char *RunScan(Scan scan, Path path, const unsigned char *at, const unsigned char *end) {
    using namespace bytescan;
    switch (scan) {
    case Scan::CrOrTextEnd:
        return path == Path::Host ? FindEither(at, end, 0x0D, 0x1A) : FindByWords(at, end, Either{0x0D, 0x1A});
    case Scan::BlankStopKeepingCr:
        return path == Path::Host ? FindAboveSpaceOrEither(at, end, 0x1A, 0x0D)
                                  : FindByWords(at, end, AboveSpaceOrEither{0x1A, 0x0D});
    case Scan::BlankStop:
        return path == Path::Host ? FindAboveSpaceOrEither(at, end, 0x1A, 0x1A)
                                  : FindByWords(at, end, AboveSpaceOrEither{0x1A, 0x1A});
    case Scan::TokenEnd:
        return path == Path::Host ? FindSpaceOrBelow(at, end) : FindByWords(at, end, SpaceOrBelow{});
    case Scan::AnyLineEnd:
        return path == Path::Host ? FindAnyOfThree(at, end, 0x0D, 0x0A, 0x1A)
                                  : FindByWords(at, end, AnyOfThree{0x0D, 0x0A, 0x1A});
    case Scan::BlankStopWithinLine:
        return path == Path::Host ? FindAboveSpaceOrAnyOfThree(at, end, 0x0D, 0x0A, 0x1A)
                                  : FindByWords(at, end, AboveSpaceOrAnyOfThree{0x0D, 0x0A, 0x1A});
    }
    return end;
}

// Which bytes stop each scan, written out byte by byte.
bool Stops(Scan scan, unsigned char c) {
    switch (scan) {
    case Scan::CrOrTextEnd: return c == 0x0D || c == 0x1A;
    case Scan::BlankStopKeepingCr: return c >= 0x21 || c == 0x1A || c == 0x0D;
    case Scan::BlankStop: return c >= 0x21 || c == 0x1A;
    case Scan::TokenEnd: return c <= 0x20;
    case Scan::AnyLineEnd: return c == 0x0D || c == 0x0A || c == 0x1A;
    case Scan::BlankStopWithinLine: return c >= 0x21 || c == 0x0D || c == 0x0A || c == 0x1A;
    }
    return false;
}

// A byte that stops none of the scans' own kind: the background of a run.
unsigned char Filler(Scan scan) {
    return scan == Scan::TokenEnd || scan == Scan::CrOrTextEnd || scan == Scan::AnyLineEnd ? 'x' : ' ';
}

// Scans a heap copy of bytes exactly as long as they are; the index found.
long IndexFound(Scan scan, Path path, const std::string &bytes) {
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    const unsigned char *begin = copy.data();
    return RunScan(scan, path, begin, begin + copy.size()) - begin;
}

struct ScanCase {
    const char *Name;
    Scan Kind;
    std::string Bytes;
    long Expected;  // index of the first stop byte; the length for none
};

const ScanCase Cases[] = {
    {"empty range", Scan::CrOrTextEnd, "", 0},
    {"CR in a line", Scan::CrOrTextEnd, "abc\rdef", 3},
    {"0x1A before a CR", Scan::CrOrTextEnd, std::string(70, 'x') + "\x1A\r", 70},
    {"LF is no line end", Scan::CrOrTextEnd, std::string(40, '\n') + "\r", 40},
    {"no line end in 100 bytes", Scan::CrOrTextEnd, std::string(100, 'y'), 100},
    {"token after spaces", Scan::BlankStop, std::string(80, ' ') + "7", 80},
    {"CR and LF are blanks", Scan::BlankStop, "  \r\n\t\x01\x1B\x1F" "5", 8},
    {"0x1A is no blank", Scan::BlankStop, std::string(64, ' ') + "\x1A", 64},
    {"bytes above 0x7F are token bytes", Scan::BlankStop, std::string(33, '\t') + "\x80", 33},
    {"0x21 is a token byte", Scan::BlankStop, std::string(17, ' ') + "!", 17},
    {"only blanks", Scan::BlankStop, std::string(130, ' ') + std::string("\n\0\x20", 3), 133},
    {"CR kept among spaces", Scan::BlankStopKeepingCr, std::string(65, ' ') + "\r\n", 65},
    {"LF and TAB skipped before CR", Scan::BlankStopKeepingCr, std::string(20, ' ') + "\n\t\n\r", 23},
    {"0xFF after spaces", Scan::BlankStopKeepingCr, std::string(200, ' ') + "\xFF", 200},
    {"token ends at a space", Scan::TokenEnd, "12345 6", 5},
    {"token ends at 0x1A", Scan::TokenEnd, "$FF\x1A", 3},
    {"token ends at NUL", Scan::TokenEnd, std::string(31, '9') + std::string(1, '\0'), 31},
    {"high bytes are token bytes", Scan::TokenEnd, "\x80\xFF\xA0\x7F!~\x21\x20", 7},
    {"a token to the end", Scan::TokenEnd, std::string(64, 'z'), 64},
    {"LF alone is a line end", Scan::AnyLineEnd, std::string(70, 'x') + "\n\r", 70},
    {"0x1A among line ends", Scan::AnyLineEnd, std::string(20, ' ') + "\x1A\n", 20},
    {"no line end in 200 bytes", Scan::AnyLineEnd, std::string(200, '\t'), 200},
    {"LF kept among spaces", Scan::BlankStopWithinLine, std::string(130, ' ') + "\n", 130},
    {"TAB and 0x0B skipped before a token", Scan::BlankStopWithinLine, "\t\x0B\x0C 5", 4},
    {"0x1A kept among blanks", Scan::BlankStopWithinLine, std::string(66, '\t') + "\x1A", 66},
};

void PrintTo(const ScanCase &c, std::ostream *out) { *out << c.Name; }

class ByteScanTableTest : public ::testing::TestWithParam<std::tuple<ScanCase, Path>> {};

TEST_P(ByteScanTableTest, FindsTheFirstStopByte) {
    const auto &[row, path] = GetParam();
    EXPECT_EQ(IndexFound(row.Kind, path, row.Bytes), row.Expected);
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<ScanCase, Path>> &info) {
    std::string name = std::get<0>(info.param).Name;
    for (char &c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + (std::get<1>(info.param) == Path::Host ? "_Host" : "_Words");
}

INSTANTIATE_TEST_SUITE_P(Rows, ByteScanTableTest,
                         ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Values(Path::Host, Path::Words)),
                         RowName);

// Byte values at the edges of the classes and of the word arithmetic.
const unsigned char EdgeValues[] = {0x00, 0x01, 0x09, 0x0A, 0x0C, 0x0D, 0x0E, 0x19, 0x1A, 0x1B, 0x1F, 0x20, 0x21,
                                    0x30, 0x5F, 0x60, 0x7E, 0x7F, 0x80, 0x81, 0xA0, 0xDF, 0xE0, 0xFE, 0xFF};

class ByteScanSweepTest : public ::testing::TestWithParam<std::tuple<Scan, Path>> {
protected:
    // Scans length filler bytes starting offset bytes into a buffer that
    // ends with them, with value planted at place (none for place -1);
    // the index found.
    long FoundWith(int offset, int length, int place, unsigned char value) {
        const auto [scan, path] = GetParam();
        std::vector<unsigned char> buffer(static_cast<size_t>(offset + length), Filler(scan));
        if (place >= 0) buffer[static_cast<size_t>(offset + place)] = value;
        const unsigned char *begin = buffer.data() + offset;
        return RunScan(scan, path, begin, begin + length) - begin;
    }
    Scan Kind() const { return std::get<0>(GetParam()); }
};

// A byte at the edge of a class, planted at every place of ranges of 0..150
// bytes, stops a scan exactly when it is of the scan's class, and there.
TEST_P(ByteScanSweepTest, StopsAtThePlantedByteWhereverItFalls) {
    ASSERT_FALSE(Stops(Kind(), Filler(Kind())));
    int failures = 0;
    for (int offset : {0, 1, 7}) {
        for (int length = 0; length <= 150; ++length) {
            if (FoundWith(offset, length, -1, 0) != length && failures++ < 5)
                ADD_FAILURE() << "stopped in a run without a stop byte, length " << length;
            for (int place = 0; place < length; ++place) {
                for (unsigned char value : EdgeValues) {
                    long expected = Stops(Kind(), value) ? place : length;
                    long found = FoundWith(offset, length, place, value);
                    if (found != expected && failures++ < 5)
                        ADD_FAILURE() << "byte " << int{value} << " at " << place << " of " << length << " (offset "
                                      << offset << "): found " << found << ", expected " << expected;
                }
            }
        }
    }
}

// Every byte value, at places in a word, a 16-byte group, a 64-byte step and
// the tails after them.
TEST_P(ByteScanSweepTest, JudgesEveryByteValue) {
    for (int place : {0, 5, 8, 15, 16, 40, 63, 64, 100, 143, 148, 149}) {
        for (int value = 0; value < 256; ++value) {
            long expected = Stops(Kind(), static_cast<unsigned char>(value)) ? place : 150;
            EXPECT_EQ(FoundWith(0, 150, place, static_cast<unsigned char>(value)), expected)
                << "byte " << value << " at " << place;
        }
    }
}

// Long runs, passed in steps of 64 and 128 bytes: a stop byte at every place
// of ranges of 140..400 bytes is found there, and nothing before it.
TEST_P(ByteScanSweepTest, FindsTheStopByteAfterALongRun) {
    const unsigned char stops[] = {0x0D, 0x0A, 0x1A, 0x20, 0x09, 'x', 0x80};
    int failures = 0;
    for (int length : {140, 143, 144, 145, 191, 192, 208, 271, 272, 273, 400}) {
        for (int place = 0; place < length; ++place) {
            for (unsigned char value : stops) {
                if (!Stops(Kind(), value)) continue;
                long found = FoundWith(3, length, place, value);
                if (found != place && failures++ < 5)
                    ADD_FAILURE() << "byte " << int{value} << " at " << place << " of " << length << ": found " << found;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllScans, ByteScanSweepTest,
    ::testing::Combine(::testing::Values(Scan::CrOrTextEnd, Scan::BlankStopKeepingCr, Scan::BlankStop, Scan::TokenEnd,
                                         Scan::AnyLineEnd, Scan::BlankStopWithinLine),
                       ::testing::Values(Path::Host, Path::Words)),
    [](const ::testing::TestParamInfo<std::tuple<Scan, Path>> &info) {
        return std::string(NameOf(std::get<0>(info.param))) + (std::get<1>(info.param) == Path::Host ? "_Host" : "_Words");
    });

// A stop byte behind a long run of stop-free bytes of every blank kind: the
// fast pass over runs of spaces must not skip a TAB, LF or control byte run.
TEST(ByteScanRunTest, BlankRunsOfEveryKindAreCrossedExactly) {
    const std::string kinds[] = {std::string(300, ' '), std::string(300, '\t'), std::string(300, '\n'),
                                 std::string(300, '\0'), std::string(150, ' ') + std::string(150, '\x01')};
    for (const std::string &run : kinds) {
        for (Path path : {Path::Host, Path::Words}) {
            EXPECT_EQ(IndexFound(Scan::BlankStop, path, run + "x"), 300);
            EXPECT_EQ(IndexFound(Scan::BlankStopKeepingCr, path, run + "\r"), 300);
            std::string withCr = run;
            withCr[201] = '\r';
            EXPECT_EQ(IndexFound(Scan::BlankStopKeepingCr, path, withCr), 201);
            EXPECT_EQ(IndexFound(Scan::BlankStop, path, withCr), 300);
        }
    }
}

// Two runs alike up to one pair that differs, at every place relative to the
// 8-, 16- and 64-byte steps, by either path; and two runs alike to the end.
// Each run is a buffer of exactly count bytes.
TEST(AlikeBytesTest, StopsAtThePairThatDiffers) {
    for (long count = 0; count <= 200; ++count) {
        std::vector<unsigned char> a(count), b(count);
        for (long i = 0; i < count; ++i) a[i] = b[i] = static_cast<unsigned char>(i * 37 + 11);
        EXPECT_EQ(AlikeBytes(a.data(), b.data(), count), count) << count;
        EXPECT_EQ(bytescan::DifferenceByWords(a.data(), b.data(), count), count) << count;
        for (long at = 0; at < count; ++at) {
            b[at] ^= 0x80;
            EXPECT_EQ(AlikeBytes(a.data(), b.data(), count), at) << count << " " << at;
            EXPECT_EQ(bytescan::DifferenceByWords(a.data(), b.data(), count), at) << count << " " << at;
            b[at] ^= 0x80;
        }
    }
}

}  // namespace
