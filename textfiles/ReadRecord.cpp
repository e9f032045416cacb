// ReadRecord: the next fixed-size record of a record file.
#include "textfiles/TextInput.h"

void ReadRecord(RecordFile &file, unsigned char *destination) {
    if (!file.Open) {
        SetIoError(103);
        return;
    }
    // One read may deliver only part of a record, so reading goes on behind the bytes already
    // there.
    for (int have = 0; have < file.RecordSize;) {
        int got = 0;
        if (int failure = PlatformRead(file.Handle, destination + have, file.RecordSize - have, &got)) {
            SetIoError(failure);
            return;
        }
        if (got == 0) {
            // Also reached in mid-record, with destination then partly overwritten.
            SetIoError(100);
            return;
        }
        have += got;
    }
}
