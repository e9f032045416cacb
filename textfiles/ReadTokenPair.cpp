// ReadTokenPair: the next token of two files compared, a bounded part of
// each at a time, with or without regard to the case of letters.
#include "textfiles/OutputReading.h"
#include "textfiles/TextFiles.h"

namespace {

unsigned char Folded(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

bool PartsAlike(const ShortText &a, const ShortText &b, LetterCase letters) {
    if (letters == LetterCase::Exact || a.Length != b.Length) return TextsEqual(a, b);
    for (int i = 0; i < a.Length; ++i)
        if (Folded(a.Bytes[i]) != Folded(b.Bytes[i])) return false;
    return true;
}

}  // namespace

bool ReadTokenPair(TextFile &a, TextFile &b, TokenPair &pair, LetterCase letters) {
    pair.ALonger = ReadTokenRest(a, pair.A);
    pair.BLonger = ReadTokenRest(b, pair.B);
    if (!PartsAlike(pair.A, pair.B, letters)) return false;
    bool aGoesOn = pair.ALonger, bGoesOn = pair.BLonger;
    while (aGoesOn && bGoesOn) {
        ShortText aPart, bPart;
        aGoesOn = ReadTokenRest(a, aPart);
        bGoesOn = ReadTokenRest(b, bPart);
        if (!PartsAlike(aPart, bPart, letters)) return false;
    }
    return aGoesOn == bGoesOn;
}
