// Starting the run, and its two ends: EndRun and RunError.
#include "textfiles/TextInternal.h"
#include "textfiles/TextOutput.h"

TextFile StdOut{};

namespace {

// CRC-16 (polynomial 0x1021, start 0xFFFF) of the bytes of a base name.
uint16_t Crc16(const char *bytes) {
    uint16_t crc = 0xFFFF;
    for (; *bytes != '\0'; ++bytes) {
        crc ^= static_cast<uint16_t>(static_cast<unsigned char>(*bytes) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

const char *BaseName(const char *path) {
    const char *base = path;
    for (const char *at = path; *at != '\0'; ++at)
        if (*at == '/' || *at == '\\') base = at + 1;
    return base;
}

void PutHex4(unsigned char *out, unsigned value) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 3; i >= 0; --i, value >>= 4) out[i] = static_cast<unsigned char>(hex[value & 0xF]);
}

}  // namespace

uint16_t SourceFileNumber(const char *path) { return Crc16(BaseName(path)); }

void StartRun() {
    PlatformStart();
    StdOut.Mode = TextWriting;
    StdOut.Handle = PlatformStandardOutput();
    StdOut.Console = true;
}

// From the hold on, the user's interrupt changes neither the status nor the
// bytes of the run's end.
void EndRun(int status) {
    PlatformHoldInterrupt();
    HandOver(StdOut);  // nothing is left to report a failure to
    PlatformExit(status);
}

void RunError(int code, CodePlace at) {
    PlatformHoldInterrupt();
    HandOver(StdOut);
    // "Runtime error NNN at SSSS:OOOO." CR LF
    unsigned char line[] = "Runtime error 000 at 0000:0000.\r\n";
    unsigned number = static_cast<unsigned>(code) % 1000;
    line[14] = static_cast<unsigned char>('0' + number / 100);
    line[15] = static_cast<unsigned char>('0' + number / 10 % 10);
    line[16] = static_cast<unsigned char>('0' + number % 10);
    PutHex4(line + 21, SourceFileNumber(at.File));
    PutHex4(line + 26, at.Line & 0xFFFF);
    PlatformWrite(PlatformStandardOutput(), line, sizeof line - 1);
    PlatformExit(code & 0xFF);
}
