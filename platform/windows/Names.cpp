// Composing names in fixed arrays, with no allocation and no C runtime, and
// their wide form for the system.
#include "platform/windows/Host.h"

namespace Host {

bool CopyName(char *to, int capacity, const char *from) {
    int length = lstrlenA(from);
    if (length >= capacity) return false;
    CopyMemory(to, from, length + 1);
    return true;
}

bool AppendText(char *to, int capacity, const char *text) {
    int length = lstrlenA(to);
    return CopyName(to + length, capacity - length, text);
}

bool AppendNumber(char *to, int capacity, DWORD n) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    char text[16];
    for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    text[count] = '\0';
    return AppendText(to, capacity, text);
}

bool WideName(const char *name, wchar_t *wide, int capacity) {
    return MultiByteToWideChar(CP_ACP, 0, name, -1, wide, capacity) != 0;
}

}  // namespace Host
