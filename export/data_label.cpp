#include "export/data_label.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace zxmaze {
namespace {

constexpr std::size_t kLongestLabel = 32;

// The word lists are laid out by kind (registers, conditions, instructions, directives), one kind a
// group of lines, which no automatic packing keeps.
// clang-format off
// Words the assemblers take as registers, conditions, instructions or directives, in any case.
constexpr std::string_view kAssemblerWords[] = {
    "a", "b", "c", "d", "e", "h", "l", "i", "r", "f", "af", "bc", "de", "hl", "ix", "iy", "sp", "pc",
    "ixh", "ixl", "iyh", "iyl", "xh", "xl", "yh", "yl", "hx", "lx", "hy", "ly",
    "nz", "z", "nc", "po", "pe", "p", "m",
    "adc", "add", "and", "bit", "call", "ccf", "cp", "cpd", "cpdr", "cpi", "cpir", "cpl", "daa", "dec", "di",
    "djnz", "ei", "ex", "exx", "halt", "im", "in", "inc", "ind", "indr", "ini", "inir", "jp", "jr", "ld", "ldd",
    "lddr", "ldi", "ldir", "neg", "nop", "or", "otdr", "otir", "out", "outd", "outi", "pop", "push", "res",
    "ret", "reti", "retn", "rl", "rla", "rlc", "rlca", "rld", "rr", "rra", "rrc", "rrca", "rrd", "rst", "sbc",
    "scf", "set", "sla", "sll", "sli", "sra", "srl", "sub", "xor",
    "org", "equ", "defb", "defw", "defs", "defm", "db", "dw", "ds", "dm", "end", "if", "else", "endif",
    "include", "incbin", "macro", "endm", "rept", "public", "global", "defl", "proc", "endp", "local", "not",
    "mod", "shl", "shr", "high", "low", "eq", "ne", "lt", "le", "gt", "ge", "nul", "defined", "seek", "irp",
    "exitm", "align", "dz",
};

constexpr std::string_view kCKeywords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
    "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
    "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
    "_Bool", "_Complex", "_Imaginary", "_Alignas", "_Alignof", "_Atomic", "_Generic", "_Noreturn",
    "_Static_assert", "_Thread_local",
};
// clang-format on

std::string Lower(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> LabelProblem(const std::string& name) {
    const std::string quoted = "'" + name + "'";
    if (name.empty() || !IsLetter(name[0]) ||
        !std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c); })) {
        return quoted + " is no identifier: a letter or '_', then letters, digits and '_'";
    }
    if (name.size() > kLongestLabel) return quoted + " is longer than " + std::to_string(kLongestLabel) + " characters";
    if (std::find(std::begin(kAssemblerWords), std::end(kAssemblerWords), Lower(name)) != std::end(kAssemblerWords)) {
        return quoted + " is a word Z80 assemblers reserve";
    }
    if (std::find(std::begin(kCKeywords), std::end(kCKeywords), name) != std::end(kCKeywords))
        return quoted + " is a C keyword";
    return std::nullopt;
}

std::string ConstantName(const std::string& label, const std::string& suffix) {
    std::string name = label;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return name + suffix;
}

}  // namespace zxmaze
