// A Windows program that holds a file open as a results program reading it,
// or a virus scanner, does: shared for reading and writing but not for
// deletion, so that no rename can replace the file meanwhile. Usage:
// hold_file NAME. It prints "held" and CR LF once the file is open, then
// holds it until it is ended (a minute at most), and exits with 0; with 1
// when the file cannot be opened.
#include <windows.h>

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\r\n", 6, &written, nullptr);
    Sleep(60000);
    CloseHandle(file);
    return 0;
}
