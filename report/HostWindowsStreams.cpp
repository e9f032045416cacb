// Standard output and error on Windows (see Host.h): the bytes go to the
// handle with WriteFile, untranslated, so that no CR is put before a LF of
// the CSV (which has its own CR LF) or of the table; a console, which shows
// bytes in its own code page, gets the UTF-8 as wide text (WriteConsoleW).
#include <string>

#include "report/BlockBuffer.h"
#include "report/Host.h"
#include "report/HostWindows.h"

namespace report::host {

namespace {

// The length of the incomplete UTF-8 sequence at the end of bytes (0 when
// the last sequence is whole or not UTF-8 at all): a console write keeps it
// for the next, so that a letter cut between two blocks shows whole.
std::size_t IncompleteTail(const std::string &bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Writes every byte to a file or pipe.
bool WriteAllBytes(HANDLE handle, const char *bytes, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// Writes UTF-8 text to a console as wide characters (a byte that is not
// UTF-8 shows as the replacement character).
bool WriteAllText(HANDLE handle, const std::string &utf8) {
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        const DWORD chunk = wide.size() - done > 8192 ? 8192 : static_cast<DWORD>(wide.size() - done);
        if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// A stream buffer over one of the process's standard handles, taken when it
// is first written. A missing handle fails every write.
class StandardBuffer : public BlockBuffer {
public:
    explicit StandardBuffer(DWORD which) : which_(which) {}

protected:
    bool Hand(const char *bytes, std::size_t size) override {
        if (!opened_) Open();
        if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return false;
        if (!console_) return WriteAllBytes(handle_, bytes, size);
        carried_.append(bytes, size);
        const std::size_t keep = IncompleteTail(carried_);
        const bool written = WriteAllText(handle_, carried_.substr(0, carried_.size() - keep));
        carried_.erase(0, carried_.size() - keep);
        return written;
    }

private:
    void Open() {
        opened_ = true;
        handle_ = GetStdHandle(which_);
        DWORD mode = 0;
        console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetFileType(handle_) == FILE_TYPE_CHAR &&
                   GetConsoleMode(handle_, &mode);
    }

    DWORD which_;
    bool opened_ = false;
    HANDLE handle_ = nullptr;
    bool console_ = false;
    std::string carried_;  // a console's incomplete last letter
};

}  // namespace

// Never destroyed, and so never drained at the process's end: the report
// flushes what it writes itself, and an end by the interrupt must not wait
// on a pipe that does not drain.
std::streambuf &StandardOutput() {
    static StandardBuffer *buffer = new StandardBuffer(STD_OUTPUT_HANDLE);
    return *buffer;
}

std::streambuf &StandardError() {
    static StandardBuffer *buffer = new StandardBuffer(STD_ERROR_HANDLE);
    return *buffer;
}

}  // namespace report::host
