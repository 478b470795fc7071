#include "cli/message_text.hpp"

#include <cstdio>

namespace zxmaze {
namespace {

// The length of the well-formed UTF-8 sequence of two to four bytes at the start of `text`, or 0.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

// Characters that are well-formed UTF-8 but act on a terminal rather than show: the C1 controls
// (U+0080 to U+009F, among them the 8-bit CSI) and the bidirectional overrides and isolates, which
// can make a message read as something else.
bool ActsOnTheTerminal(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
    if (sequence.size() != 3 || byte(0) != 0xE2) return false;
    const unsigned point = (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);  // U+2000 + point
    return (point >= 0x2A && point <= 0x2E) || (point >= 0x66 && point <= 0x69) || point == 0x28 || point == 0x29;
}

}  // namespace

std::string ShownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        std::size_t take = 1;
        if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else if (const std::size_t length = c >= 0x80 ? Utf8Length(text) : 0;
                   length > 0 && !ActsOnTheTerminal(text.substr(0, length))) {
            shown.append(text.substr(0, length));
            take = length;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
        text.remove_prefix(take);
    }
    return shown;
}

// Every message is shown escaped as a whole, whatever it quotes (an option's value, a path, a
// map's contents): escaping gives printable ASCII only, so a text escaped before stays as it is.
std::string CliErrorLine(std::string_view message) { return std::string(kCliName) + ": " + ShownText(message) + "\n"; }

std::string CliUsageError(std::string_view message) {
    return CliErrorLine(message) + "Run with --help for the options.\n";
}

}  // namespace zxmaze
