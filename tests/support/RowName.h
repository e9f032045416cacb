// Names for the rows of parameterised tables, so that a failure names its
// case: the row's own words run together as a test name.
#pragma once

#include <gtest/gtest.h>

#include <string>

// "first dropped bit 1 rounds up" -> "FirstDroppedBit1RoundsUp": each word
// begun in upper case, everything but ASCII letters and digits dropped. The
// signs of numbers are spelled out, so that "2^-128", "-2^127", "1.71E38"
// and "3/7" keep apart: "2PowMinus128", "Minus2Pow127", "1Point71E38",
// "3Over7".
inline std::string RowName(const std::string &words) {
    auto isDigit = [&](size_t i) { return i < words.size() && words[i] >= '0' && words[i] <= '9'; };
    std::string name;
    bool wordStart = true;
    for (size_t i = 0; i < words.size(); ++i) {
        char c = words[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = isDigit(i);
        const char *sign = c == '-' && (wordStart || isDigit(i + 1))  ? "Minus"
                           : c == '^'                                 ? "Pow"
                           : c == '.' && i > 0 && isDigit(i - 1) && isDigit(i + 1) ? "Point"
                           : c == '/' && i > 0 && isDigit(i - 1) && isDigit(i + 1) ? "Over"
                                                                      : nullptr;
        if (sign != nullptr) {
            name += sign;
            wordStart = true;
            continue;
        }
        if (!letter && !digit) {
            wordStart = true;
            continue;
        }
        name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        wordStart = false;
    }
    return name;
}

// The name generator of a table whose rows have a Name of words.
struct ByRowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row> &info) const {
        return RowName(info.param.Name);
    }
};
