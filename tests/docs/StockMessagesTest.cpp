// Each stock message's bytes, as checker/Messages.h writes them, are the
// ones the formats' table of messages (docs/formats.md) shows beside its
// name. That table is where the expected bytes are written down (\xHH for
// a byte above 0x7F).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "checker/Messages.h"

namespace {

struct Named {
    const char *Name;
    const char *Bytes;
};

void PrintTo(const Named &n, std::ostream *os) { *os << n.Name; }

const Named Messages[] = {
    {"MessageCorrect", MessageCorrect},       {"MessageWrong", MessageWrong},
    {"MessageTooMany", MessageTooMany},       {"MessageTooFew", MessageTooFew},
    {"MessageInexact", MessageInexact},       {"MessageLineMissing", MessageLineMissing},
    {"MessageFormatError", MessageFormatError}, {"MessageTooManyNumbers", MessageTooManyNumbers},
};

// The documents' way of writing bytes: \xHH above 0x7F, the rest as they are.
std::string AsTheDocumentsWrite(const char *bytes) {
    std::string written;
    for (const char *at = bytes; *at != '\0'; ++at) {
        unsigned char byte = static_cast<unsigned char>(*at);
        char escape[8];
        snprintf(escape, sizeof escape, "\\x%02X", byte);
        written += byte > 0x7F ? std::string(escape) : std::string(1, *at);
    }
    return written;
}

class StockMessage : public ::testing::TestWithParam<Named> {};

TEST_P(StockMessage, IsTheFormatsRowOfItsName) {
    std::ifstream in(FORMATS_PATH, std::ios::binary);
    std::string line, row;
    const std::string name = std::string("| `") + GetParam().Name + "` |";
    while (std::getline(in, line))
        if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) row = line;
    ASSERT_FALSE(row.empty()) << "no row of the messages table ends with " << name;
    EXPECT_EQ(row.rfind("| `" + AsTheDocumentsWrite(GetParam().Bytes) + "` |", 0), 0u) << row;
}

INSTANTIATE_TEST_SUITE_P(Messages, StockMessage, ::testing::ValuesIn(Messages),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
