// A judgment that tries one call of checker/Judgment.h per test, the one the
// test input's first word names, so that the kit's table (ApiTest.cpp) can
// show what each call records or where it stops the run. Only the kit's
// tests build it.
#include "checker/Judgment.h"

namespace {

bool Is(const ShortText &word, const char *name) { return TextsEqual(word, TextOf(name)); }

// The probe the word names; NoVerdict where it records on its own.
RowVerdict Probe(const ShortText &word) {
    if (Is(word, "real")) return Reject("%.2Lf", ReadReal(InpFile, 0.5L, 2.5L));
    if (Is(word, "int")) return Reject("%d", ReadInt(InpFile, -3, 3));
    if (Is(word, "require")) Require(ReadInt(InpFile) == 1);
    if (Is(word, "output")) return Reject("%d", ReadInt(OutFile, 1, 2));
    if (Is(word, "try")) {
        int32_t value = 7;
        bool read = TryReadInt(OutFile, &value);
        return Partial(static_cast<int16_t>(read), "%d %d", value, IoError);
    }
    if (Is(word, "parse")) {
        ShortText token;
        int32_t value = 7;
        ReadToken(OutFile, token);
        bool parsed = ParseInt(token, &value);
        return Partial(static_cast<int16_t>(parsed), "%d", value);
    }
    if (Is(word, "long")) return Partial(2, "%s%s", "HIBA: 0123456789012345678901234567890123456789", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (Is(word, "percent")) return Reject("HIBA: 50%% %s", "k\xE9sz");
    if (Is(word, "setmessage")) SetMessage(2, "HIBA: %d. sor", 2);
    if (Is(word, "row")) Record(6, Accept());
    if (Is(word, "accept")) return Accept();
    return NoVerdict;
}

}  // namespace

void CheckTest() {
    ShortText word;
    ReadToken(InpFile, word);
    Record(1, Probe(word));
}
