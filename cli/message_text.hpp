#pragma once

#include <string>
#include <string_view>

namespace zxmaze {

// A text as the CLI shows it in a message: printable ASCII and well-formed UTF-8 as they are; tab,
// line feed and carriage return as \t, \n and \r; any other control character and any byte that is
// not part of well-formed UTF-8 as \xNN. So a message is always one line, and says what was given.
std::string ShownText(std::string_view text);

}  // namespace zxmaze
