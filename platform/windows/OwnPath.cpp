// The program's own path on Windows, in the bytes the checker works with:
// the ANSI code page. The system gives it in wide characters
// (GetModuleFileNameW); where a letter of it has no byte of its own in the
// code page, the system's own conversion (GetModuleFileNameA) would put a
// look-alike in its place ("wt-o" for "wt-\u0151") and name another
// directory. Then the directory's short (8.3) form is used, where the volume
// has one; where that cannot be written either, no path is given at all, and
// nothing is opened (OwnPathLost).
#include "platform/windows/Host.h"

namespace Host {

bool OwnPathLost = false;

}  // namespace Host

using namespace Host;

namespace {

constexpr int WidePathLimit = 1024;  // characters

// Writes wide[0..count) into bytes of the ANSI code page; their number, or
// -1 where a character has no byte of its own there (it must come back as
// the same character) or the bytes do not fit.
int AnsiBytesOf(const wchar_t *wide, int count, char *bytes, int capacity) {
    if (count == 0) return 0;
    // No best fit: a letter that the code page lacks becomes the default
    // character, and so fails the way back.
    DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    int length = WideCharToMultiByte(CP_ACP, flags, wide, count, bytes, capacity, nullptr, nullptr);
    if (length <= 0) return -1;
    wchar_t back[WidePathLimit];
    if (MultiByteToWideChar(CP_ACP, 0, bytes, length, back, WidePathLimit) != count) return -1;
    for (int i = 0; i < count; ++i)
        if (back[i] != wide[i]) return -1;
    return length;
}

// The path with its directory in the short form, in bytes as above; -1 where
// the volume gives no short form that the code page can hold, or the file's
// own name cannot be held.
int ShortDirectoryForm(const wchar_t *full, int count, char *bytes, int capacity) {
    int split = count;
    while (split > 0 && full[split - 1] != L'\\') --split;
    if (split <= 1) return -1;
    wchar_t directory[WidePathLimit];
    CopyMemory(directory, full, (split - 1) * sizeof(wchar_t));
    directory[split - 1] = L'\0';
    wchar_t path[WidePathLimit];
    DWORD shortCount = GetShortPathNameW(directory, path, WidePathLimit);
    if (shortCount == 0 || shortCount + 1 + (count - split) >= static_cast<DWORD>(WidePathLimit)) return -1;
    path[shortCount] = L'\\';
    CopyMemory(path + shortCount + 1, full + split, (count - split) * sizeof(wchar_t));
    return AnsiBytesOf(path, static_cast<int>(shortCount) + 1 + (count - split), bytes, capacity);
}

}  // namespace

int PlatformOwnPath(char *path, int capacity) {
    wchar_t full[WidePathLimit];
    DWORD count = GetModuleFileNameW(nullptr, full, WidePathLimit);
    if (count == 0) return 0;
    char bytes[4 * WidePathLimit];
    int length = AnsiBytesOf(full, static_cast<int>(count), bytes, sizeof bytes);
    if (length < 0) length = ShortDirectoryForm(full, static_cast<int>(count), bytes, sizeof bytes);
    if (length < 0) {
        OwnPathLost = true;
        return 0;
    }
    int taken = length < capacity ? length : capacity;
    CopyMemory(path, bytes, taken);
    return taken;
}
