#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "core/settings_table.hpp"

namespace zxmaze {

// The one error a run can stop with: a setting that is no integer or out of range, or a file error.
// what() is the bare message; DisplayText() is what the user sees. An error of a setting also says
// which one, so that the CLI can name its option (the window shows the message alone).
class MazeError : public std::runtime_error {
public:
    explicit MazeError(const std::string& message) : std::runtime_error(message), message_(message) {}
    MazeError(const std::string& message, SettingField setting)
        : std::runtime_error(message), message_(message), setting_(setting) {}

    // The message with its length: what() is a C string, which ends at a NUL byte a quoted text may hold.
    const std::string& Message() const { return message_; }
    // The message with a full stop added when its last character's code is above that of '.'.
    std::string DisplayText() const;
    // The setting whose text stopped the run, when one did.
    std::optional<SettingField> Setting() const { return setting_; }

private:
    std::string message_;
    std::optional<SettingField> setting_;
};

}  // namespace zxmaze
