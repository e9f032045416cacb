#include "report/DisplayText.h"

#include <cstdint>
#include <iterator>

#include "report/Host.h"
#include "report/Messages.h"

namespace report {

namespace {

struct Range {
    uint32_t First, Last;
};

// Characters that are never shown as they are: C1 controls, the
// bidirectional marks, embeddings, overrides and isolates, the line and
// paragraph separators, and invisible format characters.
const Range Hidden[] = {
    {0x0080, 0x009F}, {0x00AD, 0x00AD}, {0x061C, 0x061C}, {0x180E, 0x180E}, {0x200B, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F},
};

// Combining marks and other characters that take no column of their own.
const Range ZeroWidth[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F},   {0x0670, 0x0670},
    {0x06D6, 0x06DC},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0711, 0x0711},
    {0x0730, 0x074A},   {0x07A6, 0x07B0},   {0x0816, 0x082D},   {0x0900, 0x0902},   {0x093A, 0x093A},
    {0x093C, 0x093C},   {0x0941, 0x0948},   {0x094D, 0x094D},   {0x0951, 0x0957},   {0x0962, 0x0963},
    {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},   {0x0EB1, 0x0EB1},   {0x0EB4, 0x0EBC},
    {0x0EC8, 0x0ECD},   {0x1160, 0x11FF},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x20D0, 0x20FF},
    {0x302A, 0x302F},   {0x3099, 0x309A},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0x1F3FB, 0x1F3FF},
    {0xE0100, 0xE01EF},
};

// East Asian wide and fullwidth characters, two columns each.
const Range Wide[] = {
    {0x1100, 0x115F},  {0x231A, 0x231B},  {0x2329, 0x232A},  {0x23E9, 0x23EC},  {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},  {0x25FD, 0x25FE},  {0x2614, 0x2615},  {0x2648, 0x2653},  {0x267F, 0x267F},
    {0x2693, 0x2693},  {0x26A1, 0x26A1},  {0x26AA, 0x26AB},  {0x26BD, 0x26BE},  {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},  {0x26D4, 0x26D4},  {0x26EA, 0x26EA},  {0x26F2, 0x26F3},  {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},  {0x26FD, 0x26FD},  {0x2705, 0x2705},  {0x270A, 0x270B},  {0x2728, 0x2728},
    {0x274C, 0x274C},  {0x274E, 0x274E},  {0x2753, 0x2755},  {0x2757, 0x2757},  {0x2795, 0x2797},
    {0x27B0, 0x27B0},  {0x27BF, 0x27BF},  {0x2B1B, 0x2B1C},  {0x2B50, 0x2B50},  {0x2B55, 0x2B55},
    {0x2E80, 0x3029},  {0x3030, 0x303E},  {0x3041, 0x3096},  {0x309B, 0x33FF},  {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},  {0xA000, 0xA4CF},  {0xA960, 0xA97F},  {0xAC00, 0xD7A3},  {0xF900, 0xFAFF},
    {0xFE10, 0xFE19},  {0xFE30, 0xFE6F},  {0xFF00, 0xFF60},  {0xFFE0, 0xFFE6},  {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F3FA}, {0x1F400, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool InRanges(const Range (&ranges)[N], uint32_t code) {
    for (const Range &range : ranges)
        if (code >= range.First && code <= range.Last) return true;
    return false;
}

// The well-formed UTF-8 sequence at the start of text (no overlong forms,
// no surrogates, nothing above U+10FFFF): its length and code point, or a
// length of 0.
struct Sequence {
    std::size_t Length = 0;
    uint32_t Code = 0;
};

Sequence Utf8Sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead < 0x80) return {1, lead};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    if (text.size() < length) return {};
    if (byte(1) < low || byte(1) > high) return {};
    uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return {};
        code = code << 6 | (byte(i) & 0x3F);
    }
    return {length, code};
}

}  // namespace

std::string DisplayName(std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        const Sequence sequence = Utf8Sequence(bytes);
        const std::size_t take = sequence.Length == 0 ? 1 : sequence.Length;
        const std::string_view piece = bytes.substr(0, take);
        // What is not shown as it is gets the escapes of the messages (Messages.h).
        // A backslash that separates a path's parts (Windows) is shown as one.
        const bool shown = byte < 0x80 ? IsPlainAscii(piece) || (byte == '\\' && host::IsPathSeparator('\\'))
                                       : sequence.Length > 0 && !InRanges(Hidden, sequence.Code);
        if (shown)
            out.append(piece);
        else
            out += EscapeBytes(piece);
        bytes.remove_prefix(take);
    }
    return out;
}

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    while (!utf8.empty()) {
        const Sequence sequence = Utf8Sequence(utf8);
        if (sequence.Length == 0) {  // not UTF-8: a byte a column, as a terminal shows a replacement
            ++width;
            utf8.remove_prefix(1);
            continue;
        }
        if (InRanges(Wide, sequence.Code))
            width += 2;
        else if (!InRanges(ZeroWidth, sequence.Code))
            width += 1;
        utf8.remove_prefix(sequence.Length);
    }
    return width;
}

std::string RightAligned(const std::string &text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : std::string(width - shown, ' ') + text;
}

std::string LeftAligned(const std::string &text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

}  // namespace report
