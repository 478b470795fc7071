#pragma once

// The wording of zxmaze-cli's messages: its name before each, the usage hint, and texts quoted
// in them.

#include <string>
#include <string_view>

namespace zxmaze {

inline constexpr std::string_view kCliName = "zxmaze-cli";

// What zxmaze-cli writes to stderr for an error: its name, then the message as ShownText shows it,
// on one line.
std::string CliErrorLine(std::string_view message);

// A usage error: the error line, then how to see the options.
std::string CliUsageError(std::string_view message);

// A text as the CLI shows it in a message: printable ASCII and well-formed UTF-8 as they are; tab,
// line feed and carriage return as \t, \n and \r; any other control character and any byte that is
// not part of well-formed UTF-8, and the bytes of the characters that act on a terminal (C1 controls,
// bidirectional overrides and isolates, line and paragraph separators), as \xNN. So a message is
// always one line, and says what was given.
std::string ShownText(std::string_view text);

}  // namespace zxmaze
