// Reading the contestant's output where a missing or malformed number is a
// verdict, not a stop of the run.
#include "checker/Judgment.h"

bool TryReadInt(TextFile &file, int32_t *value) {
    if (IoError != 0 || SeekTextEnd(file)) return false;
    int32_t read = ReadInt(file);
    if (IoError == 106) {  // the token is no integer: the writer's fault, a verdict
        TakeIoError();
        return false;
    }
    if (IoError != 0) return false;  // a host failure: left pending
    *value = read;
    return true;
}
