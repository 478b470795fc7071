#include "export/data_label.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "export/reserved_c_names.hpp"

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

// The names a data file makes of a label L (export/data_file.cpp): the arrays L, L_objects and
// L_table, in a pack L1, L1_objects, L2 ...; the constants, in capitals, L_WIDTH ... and L1_WIDTH ...
constexpr std::string_view kArraySuffixes[] = {"", "_objects"};
constexpr std::string_view kConstantSuffixes[] = {
    "_WIDTH",         "_HEIGHT",     "_SIZE",        "_PACKED_SIZE",     "_OBJECT_COUNT",
    "_CODE_CORRIDOR", "_CODE_WALL1", "_CODE_PILLAR", "_CODE_WALL2",      "_CODE_ENEMY",
    "_CODE_BOX",      "_COUNT",      "_MAX_SIZE",    "_MAX_PACKED_SIZE", "_IMPLEMENTATION",
    "_START_X",       "_START_Y",    "_EXIT_X",      "_EXIT_Y",
};

// What may follow a family's prefix.
enum class Next : std::uint8_t { Anything, SmallLetter, Capital, CapitalOrDigit, SmallLetterOrX };

// Names the C standard keeps for its library's future (its "future library directions", C99 to
// C23): a header may declare them, so a program of its own must not. `ending` is what the name ends
// with, when the family says.
struct ReservedFamily {
    std::string_view prefix;
    Next next;
    std::string_view ending;
    std::string_view keeper;  // the header and the rule, for the message
};

constexpr ReservedFamily kReservedFamilies[] = {
    {"is", Next::SmallLetter, "", "<ctype.h> keeps names of is and a small letter"},
    {"to", Next::SmallLetter, "", "<ctype.h> keeps names of to and a small letter"},
    {"str", Next::SmallLetter, "", "<string.h> and <stdlib.h> keep names of str and a small letter"},
    {"mem", Next::SmallLetter, "", "<string.h> keeps names of mem and a small letter"},
    {"wcs", Next::SmallLetter, "", "<wchar.h> keeps names of wcs and a small letter"},
    {"fe", Next::SmallLetter, "", "<fenv.h> keeps names of fe and a small letter"},
    {"cr_", Next::SmallLetter, "", "<math.h> keeps names of cr_ and a small letter"},
    {"cnd_", Next::SmallLetter, "", "<threads.h> keeps names of cnd_ and a small letter"},
    {"mtx_", Next::SmallLetter, "", "<threads.h> keeps names of mtx_ and a small letter"},
    {"thrd_", Next::SmallLetter, "", "<threads.h> keeps names of thrd_ and a small letter"},
    {"tss_", Next::SmallLetter, "", "<threads.h> keeps names of tss_ and a small letter"},
    {"atomic_", Next::SmallLetter, "", "<stdatomic.h> keeps names of atomic_ and a small letter"},
    {"stdc_", Next::Anything, "", "<stdbit.h> keeps names of stdc_"},
    {"ckd_", Next::Anything, "", "<stdckdint.h> keeps names of ckd_"},
    {"int", Next::Anything, "_t", "<stdint.h> keeps type names of int ending in _t"},
    {"uint", Next::Anything, "_t", "<stdint.h> keeps type names of uint ending in _t"},
    {"E", Next::CapitalOrDigit, "", "<errno.h> keeps names of E and a capital letter or a digit"},
    {"FE_", Next::Capital, "", "<fenv.h> keeps names of FE_ and a capital letter"},
    {"FP_", Next::Capital, "", "<math.h> keeps names of FP_ and a capital letter"},
    {"MATH_", Next::Capital, "", "<math.h> keeps names of MATH_ and a capital letter"},
    {"LC_", Next::Capital, "", "<locale.h> keeps names of LC_ and a capital letter"},
    {"SIG", Next::Capital, "", "<signal.h> keeps names of SIG and a capital letter"},
    {"SIG_", Next::Capital, "", "<signal.h> keeps names of SIG_ and a capital letter"},
    {"ATOMIC_", Next::Capital, "", "<stdatomic.h> keeps names of ATOMIC_ and a capital letter"},
    {"TIME_", Next::Capital, "", "<time.h> keeps names of TIME_ and a capital letter"},
    {"DBL_", Next::Capital, "", "<float.h> keeps names of DBL_ and a capital letter"},
    {"FLT_", Next::Capital, "", "<float.h> keeps names of FLT_ and a capital letter"},
    {"LDBL_", Next::Capital, "", "<float.h> keeps names of LDBL_ and a capital letter"},
    {"DEC", Next::Anything, "", "<float.h> keeps names of DEC_, DEC32_, DEC64_ and DEC128_"},
    {"PRI", Next::SmallLetterOrX, "", "<inttypes.h> keeps names of PRI and a small letter or X"},
    {"SCN", Next::SmallLetterOrX, "", "<inttypes.h> keeps names of SCN and a small letter or X"},
    {"INT", Next::Anything, "_WIDTH", "<stdint.h> keeps names of INT ending in _WIDTH, _MAX, _MIN or _C"},
    {"UINT", Next::Anything, "_WIDTH", "<stdint.h> keeps names of UINT ending in _WIDTH, _MAX, _MIN or _C"},
    {"INT", Next::Anything, "_MAX", "<stdint.h> keeps names of INT ending in _WIDTH, _MAX, _MIN or _C"},
    {"UINT", Next::Anything, "_MAX", "<stdint.h> keeps names of UINT ending in _WIDTH, _MAX, _MIN or _C"},
};

bool FollowsAs(char c, Next next) {
    switch (next) {
        case Next::Anything: return true;
        case Next::SmallLetter: return c >= 'a' && c <= 'z';
        case Next::Capital: return c >= 'A' && c <= 'Z';
        case Next::CapitalOrDigit: return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        case Next::SmallLetterOrX: return (c >= 'a' && c <= 'z') || c == 'X';
    }
    return false;
}

// The rule of the family that keeps `name`, if one does.
std::optional<std::string_view> FamilyKeeping(std::string_view name) {
    for (const ReservedFamily& family : kReservedFamilies) {
        if (!name.starts_with(family.prefix) || name.size() == family.prefix.size()) continue;
        if (family.prefix == "DEC") {
            const std::string_view rest = name.substr(3);
            if (rest.starts_with("_") || rest.starts_with("32_") || rest.starts_with("64_") ||
                rest.starts_with("128_")) {
                return family.keeper;
            }
            continue;
        }
        if (!FollowsAs(name[family.prefix.size()], family.next)) continue;
        if (name.size() >= family.prefix.size() + family.ending.size() && name.ends_with(family.ending)) {
            return family.keeper;
        }
    }
    return std::nullopt;
}

// Whether `rest` is a pack's maze number (or nothing) followed by one of `suffixes`.
template <std::size_t N>
bool NumberThenSuffix(std::string_view rest, const std::string_view (&suffixes)[N]) {
    for (const std::string_view suffix : suffixes) {
        if (!rest.ends_with(suffix)) continue;
        const std::string_view number = rest.substr(0, rest.size() - suffix.size());
        if (number.empty() || (number[0] != '0' && number.find_first_not_of("0123456789") == std::string_view::npos)) {
            return true;
        }
    }
    return false;
}

// The names a data file makes of `label`, with a pack's mazes numbered 1: those a family of reserved
// names can meet (a family is decided by the name's start and end, which the number does not change
// but for the label's own last characters, and 1 is a digit like any other).
std::vector<std::string> SampleNames(const std::string& label) {
    std::vector<std::string> names;
    for (const std::string& entry : {label, label + "1"}) {
        for (const std::string_view suffix : kArraySuffixes) names.push_back(entry + std::string(suffix));
        for (const std::string_view suffix : kConstantSuffixes)
            names.push_back(ConstantName(entry, std::string(suffix)));
    }
    names.push_back(label + "_table");
    return names;
}

// Whether `name` is one a data file makes of `label`; of a pack's numbered mazes too if `numbered`.
bool MadeOf(std::string_view name, const std::string& label, bool numbered) {
    const auto follows = [&](std::string_view rest, const auto& suffixes) {
        return numbered ? NumberThenSuffix(rest, suffixes)
                        : std::find(std::begin(suffixes), std::end(suffixes), rest) != std::end(suffixes);
    };
    if (name.starts_with(label)) {
        const std::string_view rest = name.substr(label.size());
        if (rest == "_table" || follows(rest, kArraySuffixes)) return true;
    }
    const std::string upper = ConstantName(label, "");
    return name.starts_with(upper) && follows(name.substr(upper.size()), kConstantSuffixes);
}

// The first name `label` makes that the toolchains have (`reserved`), if any: one of the label itself
// before one of a pack's numbered mazes, which is told so.
std::optional<std::string> NameMetIn(const std::string& label, std::span<const std::string_view> reserved) {
    for (const bool numbered : {false, true}) {
        for (const std::string_view name : reserved) {
            if (MadeOf(name, label, numbered)) return std::string(name) + (numbered ? " (in a pack)" : "");
        }
    }
    return std::nullopt;
}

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
        if (const auto met = NameMetIn(name, ReservedCNames())) {
            const std::string what =
                *met == name ? quoted + " is" : quoted + " would make the name " + *met + ", which is";
            return what + " a name the C compilers or their libraries have (a macro, a function, a type or a built-in)";
        }
        for (const std::string& made : SampleNames(name)) {
            if (const auto keeper = FamilyKeeping(made)) {
                return (made == name ? quoted + ": " : quoted + " would make the name " + made + ", and ") +
                       std::string(*keeper);
            }
        }
        return std::nullopt;
    }
    if (std::find(std::begin(kAssemblerWords), std::end(kAssemblerWords), Lower(name)) != std::end(kAssemblerWords)) {
        return quoted + " is a word Z80 assemblers reserve";
    }
    if (format != DataFormat::Sdas) return std::nullopt;
    // A C program sees an sdas label without its leading underscore.
    const std::string_view cName = std::string_view(name).substr(1);
    if (name[0] == '_' && keyword(cName)) {
        return quoted + " is the C keyword " + name.substr(1) + " to C programs, which see it without its underscore";
    }
    if (const auto met = NameMetIn(name, SdccLibraryNames())) {
        return (*met == name ? quoted + " is" : quoted + " would make the symbol " + *met + ", which is") +
               " a symbol of sdcc's library, which a program linked with it has already";
    }
    if (name[0] == '_' && IsReservedCName(cName)) {
        return quoted + " is " + name.substr(1) +
               " to C programs, which see it without its underscore: a name the C compilers or their libraries have";
    }
    return std::nullopt;
}

bool NameOfLabel(std::string_view name, const std::string& label) { return MadeOf(name, label, true); }

std::string ConstantName(const std::string& label, const std::string& suffix) {
    std::string name = label;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return name + suffix;
}

}  // namespace zxmaze
