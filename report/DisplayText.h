// Names (of directories, and the task's) as the table, the CSV and the
// terminal show them: never a byte that could move the cursor, change the
// text's direction or break a line, and aligned by the columns the text takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace report {

// A name for the table and the CSV: well-formed UTF-8 is kept, except the
// control characters (C0, DEL and C1), the bidirectional controls and the
// invisible format characters; those, every byte that is not well-formed
// UTF-8 and the backslash are written as \xHH, one per byte. On Windows a
// backslash separates a path's parts (it is never a byte of a name) and is
// shown as it is.
std::string DisplayName(std::string_view bytes);

// How many columns a UTF-8 text takes on a terminal: combining marks none,
// East Asian wide and fullwidth characters two, every other character one.
std::size_t DisplayWidth(std::string_view utf8);

// The text padded with blanks to `width` columns (as DisplayWidth counts
// them), on the left or on the right; a wider text as it is.
std::string RightAligned(const std::string &text, std::size_t width);
std::string LeftAligned(const std::string &text, std::size_t width);

}  // namespace report
