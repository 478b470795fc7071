#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/data_syntax.hpp"

namespace zxmaze {

// Why `name` cannot label data in `format`, or nothing when every toolchain of the format takes
// it: it must be a C identifier of at most 32 characters. For the assemblers it must be no word a
// Z80 assembler reserves (a register, a condition, an instruction, a directive or an operator, in
// any case), and in sdas, where C sees `_name` as `name`, no C keyword after its underscore. For C it
// must be no keyword of any C standard or of gcc and clang, not begin with an underscore (C keeps
// `__x` and `_X` for the compiler and sdcc's own words, like `__at`, `__sfr` and `__asm`, are of that
// kind; `_x` is kept at file scope and would give constants `_X...`), and not be `main`.
// Nor, in C, may any name the file makes of it (its arrays, its constants, those of a pack's mazes)
// be one the C compilers or their libraries have (a macro such as linux or INT_WIDTH, a declaration
// of a standard header, a built-in such as memcpy) or one the C standard keeps for its library
// (is and a small letter, E and a capital, INT..._WIDTH ...); in sdas none may be a symbol of sdcc's
// library (_memcpy), nor `_name` a C library name to C programs.
std::optional<std::string> LabelProblem(const std::string& name, DataFormat format);

// Whether `name` is one a data file makes of `label`: the label, its arrays and its constants, also
// those of a pack's numbered mazes.
bool NameOfLabel(std::string_view name, const std::string& label);

// The name of a constant about the data labelled `label`: the label in capitals, then `suffix`
// ("maze", "_WIDTH" give "MAZE_WIDTH").
std::string ConstantName(const std::string& label, const std::string& suffix);

}  // namespace zxmaze
