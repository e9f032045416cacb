// Opening an existing file by name on Windows. Files are opened with
// CreateFileW exactly by the names composed above (their wide form): the
// system matches names without regard to letter case, so there is no search
// of our own. Where links are refused, a reparse point (a symbolic link, a
// junction, a mount point) is looked at, and opened, as itself, and refused.
#include "platform/windows/Host.h"

using namespace Host;

namespace {

// What the checker never opens: a directory, and for writing a file with the
// read-only attribute. The system refuses to write such a file too, but not
// everywhere (Wine running as root opens it), so the attribute decides here.
// Where links are refused, a reparse point fails first, as a missing file.
int Refusal(DWORD attributes, PlatformOpenMode mode, PlatformLinkRule links) {
    if (links == RefuseLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 2;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 5;
    if (mode != OpenExistingForReading && (attributes & FILE_ATTRIBUTE_READONLY)) return 5;
    return 0;
}

// Checks the opened file itself, so that nothing swapped in after the first
// look gets through: a disk file only (not a console, pipe or device), with
// the attributes allowed for mode.
int RefusalOfOpened(HANDLE file, PlatformOpenMode mode, PlatformLinkRule links) {
    if (GetFileType(file) != FILE_TYPE_DISK) return 5;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return OpenFailureOf(GetLastError(), false);
    return Refusal(info.dwFileAttributes, mode, links);
}

// FILE_FLAG_OPEN_REPARSE_POINT where links are refused: a reparse point
// swapped in after the first look is opened as itself, not followed, and
// its attributes then refuse it.
DWORD OpenFlags(PlatformLinkRule links) {
    return FILE_ATTRIBUTE_NORMAL | (links == RefuseLinks ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
}

}  // namespace

int PlatformOpen(const char *name, PlatformOpenMode mode, PlatformLinkRule links, PlatformHandle *handle) {
    wchar_t wide[MAX_PATH];
    if (OwnPathLost || !WideName(name, wide, MAX_PATH)) return 2;
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return OpenFailureOf(GetLastError(), false);
    if (int refused = Refusal(attributes, mode, links)) return refused;
    DWORD access = mode == OpenExistingForUpdate ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    HANDLE file = CreateFileW(wide, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, OpenFlags(links), nullptr);
    if (file == INVALID_HANDLE_VALUE) return OpenFailureOf(GetLastError(), false);
    if (int refused = RefusalOfOpened(file, mode, links)) {
        CloseHandle(file);
        return refused;
    }
    *handle = HandleOf(file);
    return 0;
}
