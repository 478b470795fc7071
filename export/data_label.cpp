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
    "exitm", "align", "dz", "ifdef", "ifndef",
};

// Every keyword of C from C89 to C23, and those gcc and clang add in their default (GNU) modes.
constexpr std::string_view kCKeywords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
    "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
    "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
    "_Bool", "_Complex", "_Imaginary", "_Alignas", "_Alignof", "_Atomic", "_Generic", "_Noreturn",
    "_Static_assert", "_Thread_local",
    "alignas", "alignof", "bool", "constexpr", "false", "nullptr", "static_assert", "thread_local", "true",
    "typeof", "typeof_unqual", "_BitInt", "_Decimal32", "_Decimal64", "_Decimal128",
    "asm",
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

std::optional<std::string> LabelProblem(const std::string& name, DataFormat format) {
    const std::string quoted = "'" + name + "'";
    if (name.empty() || !IsLetter(name[0]) ||
        !std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c); })) {
        return quoted + " is no identifier: a letter or '_', then letters, digits and '_'";
    }
    if (name.size() > kLongestLabel) return quoted + " is longer than " + std::to_string(kLongestLabel) + " characters";
    const auto keyword = [](std::string_view word) {
        return std::find(std::begin(kCKeywords), std::end(kCKeywords), word) != std::end(kCKeywords);
    };
    if (format == DataFormat::C) {
        if (keyword(name)) return quoted + " is a keyword of C";
        // C keeps names that begin with two underscores, or with one and a capital, for the compiler
        // and its library (sdcc's __at, __sfr, __asm ...), and those that begin with one for names of
        // a file's own; the constants would begin with one and a capital.
        if (name.starts_with("__")) return quoted + " begins with two underscores, which C keeps for the compiler";
        if (name[0] == '_')
            return quoted + " begins with an underscore, which C keeps for the compiler and its library";
        if (name == "main") return quoted + " names the program's entry point in C";
        return std::nullopt;
    }
    if (std::find(std::begin(kAssemblerWords), std::end(kAssemblerWords), Lower(name)) != std::end(kAssemblerWords)) {
        return quoted + " is a word Z80 assemblers reserve";
    }
    // A C program sees an sdas label without its leading underscore.
    if (format == DataFormat::Sdas && name[0] == '_' && keyword(std::string_view(name).substr(1))) {
        return quoted + " is the C keyword " + name.substr(1) + " to C programs, which see it without its underscore";
    }
    return std::nullopt;
}

std::string ConstantName(const std::string& label, const std::string& suffix) {
    std::string name = label;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return name + suffix;
}

}  // namespace zxmaze
