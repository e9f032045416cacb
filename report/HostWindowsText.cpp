// The report's texts on Windows (see Host.h): UTF-8 within the report, wide
// characters at the system, converted strictly both ways, and the command
// line taken from its wide form.
#include "report/Host.h"
#include "report/HostWindows.h"

#include <shellapi.h>

namespace report::host {

bool WideOf(const std::string &utf8, std::wstring &wide) {
    wide.clear();
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length) == length;
}

bool Utf8Of(const wchar_t *wide, std::size_t length, std::string &utf8) {
    utf8.clear();
    if (length == 0) return true;
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    utf8.resize(static_cast<std::size_t>(bytes));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, size, utf8.data(), bytes, nullptr, nullptr) ==
           bytes;
}

std::string SystemWords(DWORD error) {
    wchar_t text[512] = L"";
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text / sizeof text[0], nullptr);
    std::string words;
    if (length == 0 || !Utf8Of(text, length, words)) words = "error " + std::to_string(error);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.'))
        words.pop_back();
    return words;
}

bool CommandLineArguments(int, char **, std::vector<std::string> &arguments, std::string &complaint) {
    arguments.clear();
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        complaint = "the command line cannot be read: " + SystemWords(GetLastError());
        return false;
    }
    bool whole = true;
    for (int i = 1; i < count && whole; ++i) {
        std::string argument;
        whole = Utf8Of(wide[i], wcslen(wide[i]), argument);
        if (whole)
            arguments.push_back(std::move(argument));
        else
            complaint = "argument " + std::to_string(i) + " is not Unicode text (it names no file)";
    }
    LocalFree(wide);
    return whole;
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Every text reaching here comes from the command line or from the system,
// so it is UTF-8; one that were not would name the file of its replacement
// characters, never one of look-alike letters.
std::filesystem::path PathOf(const std::string &text) {
    std::wstring wide;
    if (WideOf(text, wide)) return wide;
    const int size = static_cast<int>(text.size());
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// A path whose name has no UTF-8 form (a lone surrogate) gives an empty text,
// which names nothing.
std::string TextOf(const std::filesystem::path &path) {
    std::string text;
    if (!Utf8Of(path.native().data(), path.native().size(), text)) return "";
    return text;
}

}  // namespace report::host
