// A Windows program that shows the host layer's failure numbers: for every
// system error number 0..15999 whose failure number is not the one for any
// other failure, a line "error failure". The Windows tests under Wine compare
// it with their written-down rows.
#include <cstdio>
#include <cstring>

#include "platform/windows/Host.h"

int main() {
    PlatformStart();
    for (DWORD error = 0; error < 16000; ++error) {
        int failure = Host::FailureOf(error);
        if (failure == PlatformOtherFailure) continue;
        char line[32];
        int length = snprintf(line, sizeof line, "%lu %d\r\n", static_cast<unsigned long>(error), failure);
        if (PlatformWrite(PlatformStandardOutput(), reinterpret_cast<const unsigned char *>(line), length) != 0)
            PlatformExit(1);
    }
    PlatformExit(0);
}
