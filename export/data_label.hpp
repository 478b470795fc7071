#pragma once

#include <optional>
#include <string>

namespace zxmaze {

// Why `name` cannot label data in every toolchain zxmaze writes for, or nothing when it can: it
// must be a C identifier of at most 32 characters that is no C keyword and no word a Z80
// assembler reserves (a register, a condition, an instruction or a directive).
std::optional<std::string> LabelProblem(const std::string& name);

// The name of a constant about the data labelled `label`: the label in capitals, then `suffix`
// ("maze", "_WIDTH" give "MAZE_WIDTH").
std::string ConstantName(const std::string& label, const std::string& suffix);

}  // namespace zxmaze
