// What the Windows files of the report's host share: the conversions between
// the report's UTF-8 texts and the system's wide-character names, and the
// system's words for an error number.
#pragma once

#include <windows.h>

#include <string>

namespace report::host {

// The wide form of a UTF-8 text; false when the text is not well-formed
// UTF-8 (such a text names no file: no look-alike is ever made of it).
bool WideOf(const std::string &utf8, std::wstring &wide);

// The UTF-8 form of a wide text; false when it has none (a lone surrogate).
bool Utf8Of(const wchar_t *wide, std::size_t length, std::string &utf8);

// The system's words for an error number, in UTF-8.
std::string SystemWords(DWORD error);

}  // namespace report::host
