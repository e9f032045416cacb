// ReadInt: the next integer token.
#include "textfiles/TextInput.h"

int32_t ReadInt(TextFile &file) {
    if (!ReadyForReading(file)) return 0;
    Token token;
    GatherToken(file, token, IntegerTokenLimit);
    if (token.Length == 0) return 0;
    int32_t value = 0;
    if (ParseInteger(token.Bytes, token.Length, &value)) return value;
    if (IoError == 0) SetIoError(106);  // a failed read while gathering stays the failure
    return 0;
}
