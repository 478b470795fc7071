/*
 * Answers the run's questions from the parsed command-line option texts in place of window fields,
 * and sends each error through CliErrorLine to the error stream.
 */
#include "cli/cli_host.hpp"

#include "cli/message_text.hpp"

namespace zxmaze {

std::string CliHost::SettingText(SettingField field) const { return options_.settingTexts[IndexOf(field)]; }

std::string CliHost::CodeText(CodeField field) const { return options_.codeTexts[IndexOf(field)]; }

// Set by --half-byte; without it, each cell gets its own byte.
FileCoding CliHost::Coding() const { return options_.halfByte ? FileCoding::HalfBytePerCell : FileCoding::BytePerCell; }

void CliHost::ShowError(std::string_view text) { errors_ << CliErrorLine(text); }

}  // namespace zxmaze
