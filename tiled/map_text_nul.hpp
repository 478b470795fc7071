#pragma once

#include <string>
#include <string_view>

namespace zxmaze {

// A NUL character in a map's text (a name, a file name, a property) would end the text early
// wherever it is handed on as a C string: a tileset named "zxmaze\0x" would read as zxmaze's own.
// So a map whose text holds one is refused, and the message quotes the whole text.

// `text` in single quotes, each NUL character shown as \x00, the rest as it is.
std::string QuotedWithNul(std::string_view text);

// The problem of a text `owner` holds ("of \"name\"", "of <data>") that has a NUL character in it.
std::string NulProblem(std::string_view quoted, std::string_view owner);

// Throws MazeError when an XML text holds a NUL: a NUL byte anywhere, or a character reference
// to NUL (&#0;, &#x0;, and any whose digits wrap to 0 in 32 bits as the XML reader counts them) in an
// attribute's value or between tags, where references are read. The message quotes that whole value
// or text as written, each NUL shown as \x00.
void RefuseNulInXml(std::string_view xml);

}  // namespace zxmaze
