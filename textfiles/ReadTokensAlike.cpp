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
    return aGoesOn == bGoesOn;
}

bool ReadTokensAlike(TextFile &a, TextFile &b) {
    ShortText aFirst, bFirst;
    return ReadTokensAlike(a, b, aFirst, bFirst);
}
