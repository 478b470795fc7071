#include "tiled/map_text_nul.hpp"

#include <algorithm>
#include <cstdint>

#include "core/maze_error.hpp"

namespace zxmaze {
namespace {

// The length of the character reference to NUL at `at` ("&#0;", "&#x00;", "&#4294967296;"), or 0
// when none starts there. The digits are counted as the XML reader counts them: in 32 bits that
// wrap, hexadecimal only after a small 'x', and at least one digit before the ';'.
std::size_t NulReferenceLength(std::string_view text, std::size_t at) {
    if (text.substr(at, 2) != "&#") return 0;
    const bool hexadecimal = at + 2 < text.size() && text[at + 2] == 'x';
    std::size_t end = at + (hexadecimal ? 3 : 2);
    const std::size_t digitsFrom = end;
    std::uint32_t value = 0;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            digit = static_cast<std::uint32_t>((c | ' ') - 'a' + 10);
        } else {
            break;
        }
        value = value * (hexadecimal ? 16u : 10u) + digit;
    }
    if (end == digitsFrom || end == text.size() || text[end] != ';' || value != 0) return 0;
    return end + 1 - at;
}

// `text` as written, with every NUL byte and reference to NUL shown as \x00; nothing when it has none.
std::string NulsShown(std::string_view text, bool& found) {
    std::string shown;
    found = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t reference = NulReferenceLength(text, at);
        if (reference > 0 || text[at] == '\0') {
            shown += "\\x00";
            found = true;
            at += std::max<std::size_t>(reference, 1);
        } else {
            shown += text[at++];
        }
    }
    return shown;
}

void CheckText(std::string_view text, const std::string& owner) {
    bool found = false;
    const std::string shown = NulsShown(text, found);
    if (found) throw MazeError(NulProblem("'" + shown + "'", owner));
}

[[noreturn]] void NulByte(std::size_t at) {
    throw MazeError("the file holds a NUL byte at byte " + std::to_string(at) + ", which XML does not allow");
}

void CheckNoNulByte(std::string_view xml, std::size_t from, std::size_t end) {
    const std::size_t nul = xml.find('\0', from);
    if (nul < end) NulByte(nul);
}

bool IsNameCharacter(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '=' && c != '/' && c != '>' && c != '<' &&
           c != '"' && c != '\'' && c != '\0';
}

// The end of the markup that starts with `open` at `at` and ends with `close` (a comment, CDATA, a
// processing instruction), checked for NUL bytes: references are not read inside them.
std::size_t SkipSection(std::string_view xml, std::size_t at, std::string_view open, std::string_view close) {
    const std::size_t found = xml.find(close, at + open.size());
    const std::size_t end = found == std::string_view::npos ? xml.size() : found + close.size();
    CheckNoNulByte(xml, at, end);
    return end;
}

// A tag from its '<': each attribute's value is checked, and `element` gets the tag's name.
std::size_t ScanTag(std::string_view xml, std::size_t at, std::string& element) {
    const std::size_t size = xml.size();
    std::string_view name;
    bool first = true;
    for (++at; at < size && xml[at] != '>';) {
        const char c = xml[at];
        if (c == '"' || c == '\'') {
            const std::size_t close = std::min(xml.find(c, at + 1), size);
            CheckText(xml.substr(at + 1, close - at - 1), "of \"" + std::string(name) + "\"");
            at = std::min(close + 1, size);
        } else if (c == '\0') {
            NulByte(at);
        } else if (IsNameCharacter(c)) {
            const std::size_t from = at;
            while (at < size && IsNameCharacter(xml[at])) ++at;
            name = xml.substr(from, at - from);
            if (first) element = name;
            first = false;
        } else {
            ++at;
        }
    }
    return std::min(at + 1, size);
}

}  // namespace

std::string QuotedWithNul(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\0') {
            quoted += "\\x00";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string NulProblem(std::string_view quoted, std::string_view owner) {
    return "the text " + std::string(quoted) + (owner.empty() ? "" : " ") + std::string(owner) +
           " holds a NUL character";
}

void RefuseNulInXml(std::string_view xml) {
    if (xml.find('\0') == std::string_view::npos && xml.find("&#") == std::string_view::npos) return;
    std::string element;  // the last tag's name, for the text after it
    for (std::size_t at = 0; at < xml.size();) {
        if (xml[at] != '<') {
            const std::size_t end = std::min(xml.find('<', at), xml.size());
            CheckText(xml.substr(at, end - at), "of <" + element + ">");
            at = end;
        } else if (xml.substr(at, 4) == "<!--") {
            at = SkipSection(xml, at, "<!--", "-->");
        } else if (xml.substr(at, 9) == "<![CDATA[") {
            at = SkipSection(xml, at, "<![CDATA[", "]]>");
        } else if (xml.substr(at, 2) == "<?") {
            at = SkipSection(xml, at, "<?", "?>");
        } else if (xml.substr(at, 2) == "<!") {
            // A document type, whose internal subset in brackets may hold '>'.
            std::size_t end = at + 2;
            for (int depth = 0; end < xml.size() && (xml[end] != '>' || depth > 0); ++end) {
                if (xml[end] == '[') ++depth;
                if (xml[end] == ']') --depth;
            }
            end = std::min(end + 1, xml.size());
            CheckNoNulByte(xml, at, end);
            at = end;
        } else {
            at = ScanTag(xml, at, element);
        }
    }
}

}  // namespace zxmaze
