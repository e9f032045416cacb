// Verdicts and formatted messages: a printf format written into a fixed
// buffer on the stack and cut to a message's 80 bytes, nothing allocated.
#include "checker/Judgment.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The format's bytes, cut to the first MessageLimit. vsnprintf writes a NUL
// after them, so the buffer holds one byte more.
void FormatMessage(MessageText &message, const char *format, va_list arguments) {
    char bytes[MessageLimit + 1];
    int written = vsnprintf(bytes, sizeof bytes, format, arguments);
    int length = written < 0 ? 0 : written > MessageLimit ? MessageLimit : written;
    message.Length = static_cast<uint8_t>(length);
    memcpy(message.Bytes, bytes, static_cast<size_t>(length));
}

// A message as the ShortText that SetMessage takes.
ShortText TextOfMessage(const MessageText &message) {
    ShortText text{};
    text.Length = message.Length;
    memcpy(text.Bytes, message.Bytes, message.Length);
    return text;
}

RowVerdict GivenVerdict(bool fullScore, int16_t score) {
    RowVerdict verdict{};
    verdict.Given = true;
    verdict.FullScore = fullScore;
    verdict.Score = score;
    return verdict;
}

}  // namespace

RowVerdict Accept() {
    RowVerdict verdict = GivenVerdict(true, 0);
    verdict.Message.Length = static_cast<uint8_t>(strlen(MessageCorrect));
    memcpy(verdict.Message.Bytes, MessageCorrect, verdict.Message.Length);
    return verdict;
}

RowVerdict Partial(int16_t score, const char *format, ...) {
    RowVerdict verdict = GivenVerdict(false, score);
    va_list arguments;
    va_start(arguments, format);
    FormatMessage(verdict.Message, format, arguments);
    va_end(arguments);
    return verdict;
}

RowVerdict Reject(const char *format, ...) {
    RowVerdict verdict = GivenVerdict(false, 0);
    va_list arguments;
    va_start(arguments, format);
    FormatMessage(verdict.Message, format, arguments);
    va_end(arguments);
    return verdict;
}

void Record(int16_t row, const RowVerdict &verdict, CodePlace at) {
    CheckIo(at);
    if (!verdict) return;
    SetScore(row, verdict.FullScore ? MaxScore(row, at) : verdict.Score, at);
    SetMessage(row, TextOfMessage(verdict.Message), at);
}

void SetMessage(int16_t row, const char *format, ...) {
    MessageText message{};
    va_list arguments;
    va_start(arguments, format);
    FormatMessage(message, format, arguments);
    va_end(arguments);
    SetMessage(row, TextOfMessage(message));
}
