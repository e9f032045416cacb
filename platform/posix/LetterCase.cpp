// Names on a host whose file names are case-sensitive: a missing file's
// directory, and the entry whose name differs only in ASCII letter case.
#include "platform/posix/Host.h"

#include <climits>  // PATH_MAX, NAME_MAX
#include <cstring>
#include <dirent.h>

namespace Host {

// Counts the last slash in, so "a/b.txt" gives 2 and "b.txt" gives 0.
int DirectoryLength(const char *name) {
    const char *last = strrchr(name, '/');
    return last == nullptr ? 0 : static_cast<int>(last - name) + 1;
}

int MissingFileFailure(const char *name) {
    int length = DirectoryLength(name);
    // Without a directory part the name is relative to the current directory, so only the file can
    // be missing.
    if (length == 0) return 2;
    char directory[PATH_MAX];
    if (length >= static_cast<int>(sizeof directory)) return 3;
    memcpy(directory, name, length);
    directory[length] = '\0';
    struct stat info;
    return stat(directory, &info) == 0 && S_ISDIR(info.st_mode) ? 2 : 3;
}

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringAsciiCase(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
    // True only when both ended together: "ab" against "abc" compares NUL with 'c'.
    return *a == *b;
}

}  // namespace

bool FindIgnoringCase(const char *name, char *found, int capacity) {
    int directoryLength = DirectoryLength(name);
    const char *lastPart = name + directoryLength;
    // A name ending in a slash leaves no last part to look for.
    if (*lastPart == '\0' || directoryLength >= capacity) return false;
    memcpy(found, name, directoryLength);
    found[directoryLength] = '\0';
    DIR *directory = opendir(directoryLength == 0 ? "." : found);
    if (directory == nullptr) return false;
    char best[NAME_MAX + 1] = "";
    while (const struct dirent *entry = readdir(directory)) {
        if (!EqualIgnoringAsciiCase(entry->d_name, lastPart)) continue;
        size_t length = strlen(entry->d_name);
        // readdir promises no order, so the smallest match by strcmp wins: "README" beats
        // "Readme", as 'E' sorts before 'e'.
        if (length <= NAME_MAX && (best[0] == '\0' || strcmp(entry->d_name, best) < 0))
            memcpy(best, entry->d_name, length + 1);
    }
    closedir(directory);
    // The sum leaves out the closing NUL, so it must stay below capacity: "a/" with "b.txt" needs
    // 8 bytes. On false, found may hold the directory part alone.
    if (best[0] == '\0' || directoryLength + strlen(best) >= static_cast<size_t>(capacity)) return false;
    strcpy(found + directoryLength, best);
    return true;
}

}  // namespace Host
