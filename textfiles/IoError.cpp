// The one pending I/O error code of the run.
#include "textfiles/TextInput.h"

uint16_t IoError = 0;

void SetIoError(int failure) { IoError = static_cast<uint16_t>(failure); }

uint16_t TakeIoError() {
    uint16_t taken = IoError;
    IoError = 0;
    return taken;
}

void CheckIo(CodePlace at) {
    if (IoError != 0) RunError(IoError, at);
}
