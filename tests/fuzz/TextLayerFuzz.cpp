// Fuzz target: arbitrary bytes read through a sequence of text operations
// that the input chooses, checking the text layer's own promises after every
// operation:
//   - with an error pending a read consumes nothing, yields its empty value
//     and leaves the code as it was; a write writes nothing;
//   - the position only moves forward and never passes the end of the text
//     (the first 0x1A or the physical end);
//   - what each read consumed has the shape its rule gives (blanks, a token,
//     a line, a line end), and integer tokens are judged as the integer
//     syntax says;
//   - the same operations over the same bytes give the same results,
//     errors and positions whatever the read block size (TextReadBlock);
//   - the bytes written reach the file as the field rules say;
//   - a failing host read leaves its number pending and stops the scan;
//   - the token reads (ReadToken, ReadTokenRest, SeekTextEnd) consume the
//     blanks and token parts their rules give, and ReadTokensAlike, over two
//     readers of the same file, answers and stops as a reference comparison
//     of the two tokens does.
//
// Input: byte 0 picks a read block size, byte 1 a host read failure (bits 0
// to 5) and the token flag (bit 6), byte 2 the number of operation bytes that
// follow; the rest is the file. With the token flag a second reader of the
// file is opened too, and the operation bytes 0xF0..0xFF are the token
// operations; without it every byte decodes as before the flag existed.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformMemory.h"
#include "textfiles/TextFiles.h"
#include "textfiles/TextInternal.h"

namespace {

enum Op : uint8_t {
    OpReadInt, OpReadReal, OpReadLine, OpSkipLine, OpAtLineEnd, OpSeekLineEnd, OpTakeIoError,
    OpOpenMissing,      // OpenRead of a file that is not there: 2
    OpReadClosed,       // ReadInt of a file that is not open: 104
    OpWriteInput,       // WriteChar to the file open for reading: 105
    OpCloseClosed,      // CloseFile of a file never opened: 103
    OpTextEnded,
    OpWriteInt, OpWriteText, OpWriteLineEnd,
    OpReopen,           // OpenRead of the input again: reading starts over
    OpCount
};

// The token operations, taken only with the token flag. "Other" is the second
// reader of the input file.
enum TokenOp : uint8_t {
    OpReadToken = OpCount, OpReadTokenRest, OpSeekTextEnd,
    OpTokensAlike,       // ReadTokensAlike(Input, Other)
    OpReadOtherToken,    // ReadToken(Other): the second reader moves on alone
    OpOtherTokensAlike,  // ReadTokensAlike(Other, Input)
    OpAllCount
};
constexpr int TokenOpCount = int{OpAllCount} - int{OpCount};
constexpr uint8_t TokenFlag = 0x40;
constexpr uint8_t FirstTokenOpByte = 0xF0;

// An operation byte's kind. Without the token flag, byte % OpCount; with it,
// the bytes from FirstTokenOpByte up are the token operations.
int KindOf(uint8_t byte, bool tokens) {
    if (tokens && byte >= FirstTokenOpByte) return OpCount + (byte - FirstTokenOpByte) % TokenOpCount;
    return byte % OpCount;
}

const int LineLimits[16] = {1, 2, 3, 5, 8, 13, 31, 32, 33, 64, 79, 80, 127, 128, 254, 255};
const int32_t IntValues[16] = {0, 1, -1, 7, -5, 42, 1000, -100, INT32_MIN, INT32_MAX, 12345, -32768, 99, 100, -9, 5};
const char *const Literals[4] = {"", "HELYES", " 1.1 ", "TEST ERROR: Time file not found"};
const int ReadFailures[4] = {162, PlatformOtherFailure, 5, 101};

const char InputName[] = "in.txt";
const char OutputName[] = "out.txt";

[[noreturn]] void Fail(const char *what, size_t step, int op) {
    fprintf(stderr, "text layer promise broken: %s (operation %zu, kind %d)\n", what, step, op);
    abort();
}

#define EXPECT_PROMISE(condition, what) \
    do {                                \
        if (!(condition)) Fail(what, step, op); \
    } while (0)

bool IsBlankByte(unsigned char c) { return c <= 0x20 && c != 0x1A; }
bool IsTokenByte(unsigned char c) { return c > 0x20; }

// Where the blanks (line ends among them) from at end, within the text.
size_t BlanksEnd(const std::string &content, size_t at, size_t textEnd) {
    while (at < textEnd && IsBlankByte(static_cast<unsigned char>(content[at]))) ++at;
    return at;
}

// Where the token bytes from at end, within the text.
size_t TokenEnd(const std::string &content, size_t at, size_t textEnd) {
    while (at < textEnd && IsTokenByte(static_cast<unsigned char>(content[at]))) ++at;
    return at;
}

// Part k (1, 2, ...) of a token read ShortTextLimit bytes at a time.
std::string PartOf(const std::string &token, size_t k) {
    size_t from = (k - 1) * ShortTextLimit;
    return from < token.size() ? token.substr(from, ShortTextLimit) : std::string();
}

// How many parts of each token ReadTokensAlike reads: up to the first pair
// that differs, or to where one of the two tokens has no further part.
size_t PartsCompared(const std::string &a, const std::string &b) {
    size_t k = 1;
    while (PartOf(a, k) == PartOf(b, k) && a.size() > k * ShortTextLimit && b.size() > k * ShortTextLimit) ++k;
    return k;
}

std::string TextString(const ShortText &text) { return std::string(reinterpret_cast<const char *>(text.Bytes), text.Length); }

// The integer syntax, as a reference: [+-] then decimal digits, or $ and
// hexadecimal digits; decimal in 32-bit signed range, hexadecimal in 32 bits.
bool ReferenceInteger(const std::string &token, int32_t *value) {
    size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
    bool hex = at < token.size() && token[at] == '$';
    if (hex) ++at;
    std::string digits = token.substr(at);
    if (digits.empty()) return false;
    for (char c : digits) {
        bool ok = hex ? isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
        if (!ok) return false;
    }
    size_t first = digits.find_first_not_of('0');
    std::string significant = first == std::string::npos ? "" : digits.substr(first);
    if (significant.size() > (hex ? 8u : 10u)) return false;
    uint64_t magnitude = significant.empty() ? 0 : strtoull(significant.c_str(), nullptr, hex ? 16 : 10);
    if (!hex && magnitude > (negative ? 2147483648u : 2147483647u)) return false;
    uint32_t bits = static_cast<uint32_t>(magnitude);
    *value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}

// The real syntax, as a reference: [+-] digits [. digits] [E integer], a
// digit or the point before the exponent, the exponent in -4998..4998.
// Sets mayOverflow when the value could be too large for the extended real.
bool ReferenceRealSyntax(const std::string &token, bool *mayOverflow) {
    size_t at = 0;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
    size_t integerStart = at;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
    std::string integerDigits = token.substr(integerStart, at - integerStart);
    bool mantissa = at > integerStart;
    if (at < token.size() && token[at] == '.') {
        mantissa = true;
        ++at;
        while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
    }
    if (!mantissa) return false;
    int32_t exponent = 0;
    if (at < token.size()) {
        if (token[at] != 'E' && token[at] != 'e') return false;
        if (!ReferenceInteger(token.substr(at + 1), &exponent)) return false;
        if (exponent < -4998 || exponent > 4998) return false;
    }
    size_t first = integerDigits.find_first_not_of('0');
    long magnitudeDigits = first == std::string::npos ? 0 : static_cast<long>(integerDigits.size() - first);
    *mayOverflow = magnitudeDigits + exponent > 4900;
    return true;
}

struct Step {
    int Kind;
    int64_t Integer;      // ReadInt, booleans, TakeIoError
    unsigned char Real[10];
    std::string Text;     // ReadLine, a token or the first token of a comparison
    std::string OtherText;  // the second token of a comparison
    uint16_t ErrorAfter;
    long PositionAfter;
    long OtherPositionAfter;

    bool operator==(const Step &other) const {
        return Kind == other.Kind && Integer == other.Integer && memcmp(Real, other.Real, sizeof Real) == 0 &&
               Text == other.Text && OtherText == other.OtherText && ErrorAfter == other.ErrorAfter &&
               PositionAfter == other.PositionAfter && OtherPositionAfter == other.OtherPositionAfter;
    }
};

TextFile Input, Output, Scratch, Other;

// A reader's position in the file; 0 for a reader that is not open.
long PositionOf(TextFile &file) {
    if (file.Mode == TextClosed) return 0;
    long host = MemoryReadPosition(file.Handle);
    return host - (file.Filled - file.Next);
}

std::string WriteIntField(int32_t v, int width) {
    char field[64];
    snprintf(field, sizeof field, "%*d", width, static_cast<int>(v));
    return field;
}

std::string TextField(const char *literal, int width) {
    int pad = width - static_cast<int>(strlen(literal));
    return std::string(pad > 0 ? static_cast<size_t>(pad) : 0, ' ') + literal;
}

// A token read's promises, on a reader that was at before and is at after.
// From is where the token starts: after the blanks for ReadToken, right at
// before for ReadTokenRest. Clean: the read ran and nothing failed.
void CheckTokenRead(const std::string &content, size_t textEnd, long before, long after, size_t from,
                    const std::string &part, bool goesOn, bool clean, size_t step, int op) {
    std::string span = content.substr(static_cast<size_t>(before), static_cast<size_t>(after - before));
    EXPECT_PROMISE(part.size() <= static_cast<size_t>(ShortTextLimit), "a token part passed 255 bytes");
    EXPECT_PROMISE(span.size() >= part.size() && span.compare(span.size() - part.size(), part.size(), part) == 0,
                   "a token read yielded other bytes than it consumed");
    for (size_t i = 0; i < span.size() - part.size(); ++i)
        EXPECT_PROMISE(IsBlankByte(static_cast<unsigned char>(span[i])), "a token read consumed a token byte it did not yield");
    for (char c : part) EXPECT_PROMISE(IsTokenByte(static_cast<unsigned char>(c)), "a token part held a blank");
    if (!clean) return;
    size_t end = TokenEnd(content, from, textEnd);
    size_t length = end - from < static_cast<size_t>(ShortTextLimit) ? end - from : ShortTextLimit;
    EXPECT_PROMISE(static_cast<size_t>(after) == from + length, "a token read stopped elsewhere than its part's end");
    EXPECT_PROMISE(goesOn == (end - from > static_cast<size_t>(ShortTextLimit)), "a token read told wrongly whether more follows");
}

// ReadTokensAlike's promises: a and b are the two readers' positions before
// and after. Clean: it ran and nothing failed.
void CheckTokensAlike(const std::string &content, size_t textEnd, long aBefore, long aAfter, long bBefore, long bAfter,
                      const Step &result, bool clean, size_t step, int op) {
    if (!clean) return;
    size_t aStart = BlanksEnd(content, static_cast<size_t>(aBefore), textEnd);
    size_t bStart = BlanksEnd(content, static_cast<size_t>(bBefore), textEnd);
    std::string a = content.substr(aStart, TokenEnd(content, aStart, textEnd) - aStart);
    std::string b = content.substr(bStart, TokenEnd(content, bStart, textEnd) - bStart);
    EXPECT_PROMISE(result.Integer == (a == b), "ReadTokensAlike answered otherwise than the tokens compare");
    EXPECT_PROMISE(result.Text == PartOf(a, 1) && result.OtherText == PartOf(b, 1),
                   "ReadTokensAlike gave other first parts");
    size_t read = PartsCompared(a, b) * ShortTextLimit;
    EXPECT_PROMISE(static_cast<size_t>(aAfter) == aStart + (a.size() < read ? a.size() : read) &&
                       static_cast<size_t>(bAfter) == bStart + (b.size() < read ? b.size() : read),
                   "ReadTokensAlike read on past the first parts that differ, or stopped before them");
}

// Runs the operations once with the given block size, checks every promise
// and returns the trace. failure plans a host read failure at read call
// failAt (0: none); then the output file is not compared. tokens: the token
// flag.
std::vector<Step> RunOperations(const std::vector<uint8_t> &ops, const std::string &content, int block, int failAt,
                                int failure, bool tokens) {
    MemoryReset();
    IoError = 0;
    TextReadBlock = block;
    Input = TextFile{};
    Output = TextFile{};
    Scratch = TextFile{};
    Other = TextFile{};
    MemoryPutFile(InputName, content);
    size_t textEnd = content.find('\x1A');
    if (textEnd == std::string::npos) textEnd = content.size();

    OpenRead(Input, TextOf(InputName));
    OpenWrite(Output, TextOf(OutputName));
    if (tokens) OpenRead(Other, TextOf(InputName));
    if (TakeIoError() != 0) abort();
    if (failAt != 0) MemoryFailCall(failAt + (tokens ? 3 : 2), failure);  // after the opens above

    std::string written;
    std::vector<Step> trace;
    bool faultSeen = false;
    for (size_t step = 0; step < ops.size(); ++step) {
        int op = KindOf(ops[step], tokens);
        int arg = ops[step] / OpCount % 16;
        long before = PositionOf(Input);
        long otherBefore = PositionOf(Other);
        uint16_t errorBefore = IoError;
        bool pending = errorBefore != 0;
        Step result{};
        result.Kind = op;
        bool isRead = false, emptyValue = false;
        switch (op) {
        case OpReadInt: {
            isRead = true;
            result.Integer = ReadInt(Input);
            emptyValue = result.Integer == 0;
            break;
        }
        case OpReadReal: {
            isRead = true;
            long double value = ReadReal(Input);
            memcpy(result.Real, &value, sizeof result.Real);
            emptyValue = value == 0.0L;
            break;
        }
        case OpReadLine: {
            isRead = true;
            ShortText line = ReadLine(Input, LineLimits[arg]);
            result.Text.assign(reinterpret_cast<const char *>(line.Bytes), line.Length);
            result.Integer = LineLimits[arg];
            emptyValue = line.Length == 0;
            break;
        }
        case OpSkipLine: isRead = emptyValue = true; SkipLine(Input); break;
        case OpAtLineEnd: isRead = true; result.Integer = AtLineEnd(Input); emptyValue = result.Integer == 1; break;
        case OpSeekLineEnd: isRead = true; result.Integer = SeekLineEnd(Input); emptyValue = result.Integer == 1; break;
        case OpTakeIoError: result.Integer = TakeIoError(); break;
        case OpOpenMissing: OpenRead(Scratch, TextOf("missing.txt")); break;
        case OpReadClosed: result.Integer = ReadInt(Scratch); break;
        case OpWriteInput: WriteChar(Input, 'x'); break;
        case OpCloseClosed: CloseFile(Scratch); break;
        case OpTextEnded: result.Integer = TextEnded(Input); break;
        case OpWriteInt: {
            int width = arg % 6 * 2;
            WriteInt(Output, IntValues[arg], static_cast<int16_t>(width));
            if (!pending) written += WriteIntField(IntValues[arg], width);
            break;
        }
        case OpWriteText: {
            int width = arg / 4 * 3;
            WriteText(Output, Literals[arg % 4], static_cast<int16_t>(width));
            if (!pending) written += TextField(Literals[arg % 4], width);
            break;
        }
        case OpWriteLineEnd: WriteLineEnd(Output); if (!pending) written += "\r\n"; break;
        case OpReopen: OpenRead(Input, TextOf(InputName)); before = 0; break;
        case OpReadToken:
        case OpReadTokenRest:
        case OpReadOtherToken: {
            isRead = true;
            ShortText part;
            bool goesOn = op == OpReadTokenRest ? ReadTokenRest(Input, part)
                                                : ReadToken(op == OpReadToken ? Input : Other, part);
            result.Text = TextString(part);
            result.Integer = goesOn;
            emptyValue = part.Length == 0 && !goesOn;
            break;
        }
        case OpSeekTextEnd: isRead = true; result.Integer = SeekTextEnd(Input); emptyValue = result.Integer == 1; break;
        case OpTokensAlike:
        case OpOtherTokensAlike: {
            isRead = true;
            ShortText first, second;
            bool inputFirst = op == OpTokensAlike;
            result.Integer = ReadTokensAlike(inputFirst ? Input : Other, inputFirst ? Other : Input, first, second);
            result.Text = TextString(inputFirst ? first : second);  // Input's token
            result.OtherText = TextString(inputFirst ? second : first);
            // With an error pending no token is read, and two tokens not read
            // are not alike.
            emptyValue = result.Integer == 0 && first.Length == 0 && second.Length == 0;
            break;
        }
        }
        // A planned failure of the reopen leaves the input closed: nothing more to follow.
        if (Input.Mode != TextReading) break;
        long after = PositionOf(Input);
        long otherAfter = PositionOf(Other);
        result.ErrorAfter = IoError;
        result.PositionAfter = after;
        result.OtherPositionAfter = otherAfter;
        bool faultNow = !faultSeen && MemoryFaultDelivered();
        faultSeen = MemoryFaultDelivered();

        EXPECT_PROMISE(after >= before, "the position moved back");
        EXPECT_PROMISE(after <= static_cast<long>(textEnd), "a read went past the end of the text");
        EXPECT_PROMISE(otherAfter >= otherBefore, "the second reader's position moved back");
        EXPECT_PROMISE(otherAfter <= static_cast<long>(textEnd), "the second reader went past the end of the text");
        if (isRead && pending) {
            EXPECT_PROMISE(after == before && otherAfter == otherBefore, "a read with an error pending consumed bytes");
            EXPECT_PROMISE(emptyValue, "a read with an error pending yielded a value");
            EXPECT_PROMISE(IoError == errorBefore, "a read with an error pending changed the code");
        }
        if (faultNow && !pending && isRead)
            EXPECT_PROMISE(IoError == failure, "a failing host read left another code");
        std::string span = content.substr(static_cast<size_t>(before), static_cast<size_t>(after - before));
        bool atEnd = static_cast<size_t>(after) == textEnd;
        unsigned char next = atEnd ? 0 : static_cast<unsigned char>(content[static_cast<size_t>(after)]);
        bool clean = !pending && IoError == 0 && !faultNow;  // the operation ran and nothing failed
        switch (op) {
        case OpReadInt:
        case OpReadReal: {
            if (pending) break;
            size_t limit = op == OpReadInt ? 32 : 64;
            size_t tokenStart = 0;
            while (tokenStart < span.size() && IsBlankByte(static_cast<unsigned char>(span[tokenStart]))) ++tokenStart;
            std::string token = span.substr(tokenStart);
            for (char c : token) EXPECT_PROMISE(IsTokenByte(static_cast<unsigned char>(c)), "a token held a blank");
            EXPECT_PROMISE(token.size() <= limit, "a token ran past its byte limit");
            if (!faultNow && token.size() < limit)
                EXPECT_PROMISE(atEnd || !IsTokenByte(next), "a token stopped before its end");
            if (!faultNow && token.empty())
                EXPECT_PROMISE(emptyValue && IoError == 0, "no token yielded a value or an error");
            if (faultNow || token.empty()) break;
            if (op == OpReadInt) {
                int32_t expected = 0;
                bool valid = ReferenceInteger(token, &expected);
                EXPECT_PROMISE(IoError == (valid ? 0 : 106), "an integer token was judged against its syntax");
                EXPECT_PROMISE(result.Integer == (valid ? expected : 0), "an integer token read as another value");
            } else {
                bool mayOverflow = false;
                bool valid = ReferenceRealSyntax(token, &mayOverflow);
                if (!valid) EXPECT_PROMISE(IoError == 106 && emptyValue, "a malformed real token was accepted");
                if (valid && !mayOverflow) EXPECT_PROMISE(IoError == 0, "a well-formed real token was refused");
            }
            break;
        }
        case OpReadLine:
            if (pending) break;
            EXPECT_PROMISE(result.Text == span, "ReadLine yielded other bytes than it consumed");
            EXPECT_PROMISE(span.find('\r') == std::string::npos, "ReadLine gathered a CR");
            EXPECT_PROMISE(static_cast<int>(span.size()) <= LineLimits[arg], "ReadLine passed its maximum");
            if (clean && static_cast<int>(span.size()) < LineLimits[arg])
                EXPECT_PROMISE(atEnd || next == '\r', "ReadLine stopped inside a line");
            break;
        case OpSkipLine: {
            if (pending) break;
            size_t cr = span.find('\r');
            if (cr == std::string::npos) {
                if (clean) EXPECT_PROMISE(atEnd, "SkipLine stopped before a line end");
            } else {
                EXPECT_PROMISE(cr == span.size() - 1 || (cr == span.size() - 2 && span.back() == '\n'),
                               "SkipLine passed more than one line end");
                if (clean && cr == span.size() - 1) EXPECT_PROMISE(atEnd || next != '\n', "SkipLine left the LF of a CR LF");
            }
            break;
        }
        case OpAtLineEnd:
            EXPECT_PROMISE(after == before, "AtLineEnd consumed bytes");
            if (clean) EXPECT_PROMISE(result.Integer == (atEnd || next == '\r'), "AtLineEnd answered wrongly");
            break;
        case OpSeekLineEnd:
            if (pending) break;
            for (char c : span)
                EXPECT_PROMISE(IsBlankByte(static_cast<unsigned char>(c)) && c != '\r', "SeekLineEnd consumed a non-blank or a CR");
            if (clean) {
                EXPECT_PROMISE(result.Integer == (atEnd || next == '\r'), "SeekLineEnd answered wrongly");
                if (!result.Integer) EXPECT_PROMISE(IsTokenByte(next), "SeekLineEnd stopped at a blank");
            }
            break;
        case OpTextEnded:
            EXPECT_PROMISE(after == before, "TextEnded consumed bytes");
            if (!faultNow) EXPECT_PROMISE(result.Integer == atEnd, "TextEnded answered wrongly");
            break;
        case OpTakeIoError:
            EXPECT_PROMISE(result.Integer == errorBefore && IoError == 0, "TakeIoError did not take the code");
            break;
        case OpOpenMissing:
            EXPECT_PROMISE(IoError == (faultNow ? failure : 2), "a failed open did not replace the code");
            break;
        case OpReadClosed:
            EXPECT_PROMISE(result.Integer == 0 && IoError == (pending ? errorBefore : 104), "reading a closed file");
            break;
        case OpWriteInput: EXPECT_PROMISE(IoError == (pending ? errorBefore : 105), "writing a file open for reading"); break;
        case OpCloseClosed: EXPECT_PROMISE(IoError == 103, "closing a closed file did not set 103"); break;
        case OpReopen:
            if (!faultNow) EXPECT_PROMISE(IoError == errorBefore && after == 0, "reopening changed the code or did not start over");
            break;
        case OpWriteInt:
        case OpWriteText:
        case OpWriteLineEnd:
            if (pending) EXPECT_PROMISE(IoError == errorBefore, "a write with an error pending changed the code");
            break;
        case OpReadToken:
            if (pending) break;
            CheckTokenRead(content, textEnd, before, after, BlanksEnd(content, static_cast<size_t>(before), textEnd),
                           result.Text, result.Integer != 0, clean, step, op);
            break;
        case OpReadTokenRest:
            if (pending) break;
            CheckTokenRead(content, textEnd, before, after, static_cast<size_t>(before), result.Text, result.Integer != 0,
                           clean, step, op);
            break;
        case OpReadOtherToken:
            if (pending) break;
            CheckTokenRead(content, textEnd, otherBefore, otherAfter,
                           BlanksEnd(content, static_cast<size_t>(otherBefore), textEnd), result.Text,
                           result.Integer != 0, clean, step, op);
            break;
        case OpSeekTextEnd:
            if (pending) break;
            for (char c : span) EXPECT_PROMISE(IsBlankByte(static_cast<unsigned char>(c)), "SeekTextEnd consumed a token byte");
            if (clean) {
                EXPECT_PROMISE(static_cast<size_t>(after) == BlanksEnd(content, static_cast<size_t>(before), textEnd),
                               "SeekTextEnd stopped at a blank");
                EXPECT_PROMISE(result.Integer == atEnd, "SeekTextEnd answered wrongly");
            }
            break;
        case OpTokensAlike:
        case OpOtherTokensAlike:
            if (pending) break;
            CheckTokensAlike(content, textEnd, before, after, otherBefore, otherAfter, result, clean, step, op);
            break;
        default: break;
        }
        trace.push_back(result);
    }
    uint16_t pendingAtClose = IoError;
    CloseFile(Output);
    if (failAt == 0) {
        // Closing hands the collected bytes over whatever is pending, and succeeds.
        if (IoError != pendingAtClose) Fail("closing the output changed the code", ops.size(), -1);
        if (MemoryFileBytes(OutputName) != written) Fail("the output file differs from the fields written", ops.size(), -1);
    }
    if (Input.Mode == TextReading) CloseFile(Input);
    if (Other.Mode == TextReading) CloseFile(Other);
    return trace;
}

void CompareTraces(const std::vector<Step> &a, const std::vector<Step> &b, int blockA, int blockB) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (!(a[i] == b[i])) {
            fprintf(stderr, "operation %zu (kind %d) differs between read blocks of %d and %d bytes\n", i, a[i].Kind,
                    blockA, blockB);
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    int block = 1 + data[0];
    int failAt = data[1] % 16;
    int failure = ReadFailures[data[1] / 16 % 4];
    bool tokens = (data[1] & TokenFlag) != 0;
    size_t opCount = data[2];
    if (size < 3 + opCount) return 0;
    std::vector<uint8_t> ops(data + 3, data + 3 + opCount);
    std::string content(reinterpret_cast<const char *>(data + 3 + opCount), size - 3 - opCount);

    // Where blocks end decides nothing: three block sizes, one trace. A
    // planned host failure falls on a call whose place depends on the block
    // size, so that run is checked on its own.
    std::vector<Step> whole = RunOperations(ops, content, TextBufferSize, 0, 0, tokens);
    std::vector<Step> bytewise = RunOperations(ops, content, 1, 0, 0, tokens);
    std::vector<Step> chosen = RunOperations(ops, content, block, 0, 0, tokens);
    CompareTraces(whole, bytewise, TextBufferSize, 1);
    CompareTraces(whole, chosen, TextBufferSize, block);
    if (failAt != 0) RunOperations(ops, content, block, failAt, failure, tokens);
    TextReadBlock = TextBufferSize;
    return 0;
}
