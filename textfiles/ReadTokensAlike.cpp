// ReadTokensAlike: the next token of two files compared, a bounded part of
// each at a time, so that tokens of any length compare in fixed space.
#include "textfiles/TextFiles.h"

bool ReadTokensAlike(TextFile &a, TextFile &b, ShortText &aFirst, ShortText &bFirst) {
    bool aGoesOn = ReadToken(a, aFirst);
    bool bGoesOn = ReadToken(b, bFirst);
    if (!TextsEqual(aFirst, bFirst)) return false;
    while (aGoesOn && bGoesOn) {
        ShortText aPart, bPart;
        aGoesOn = ReadTokenRest(a, aPart);
        bGoesOn = ReadTokenRest(b, bPart);
        if (!TextsEqual(aPart, bPart)) return false;
    }
    // As every read yields false with an error pending: two tokens that were
    // not read, or not read whole, are never alike.
    return aGoesOn == bGoesOn && IoError == 0;
}

bool ReadTokensAlike(TextFile &a, TextFile &b) {
    ShortText aFirst, bFirst;
    return ReadTokensAlike(a, b, aFirst, bFirst);
}
