#pragma once

#include <string>
#include <string_view>

#include "core/settings_table.hpp"

namespace zxmaze {

class Picture;

// Everything the engine needs from the window: the window implements it, and so does the CLI.
class Host {
public:
    virtual ~Host() = default;

    virtual std::string SettingText(SettingField field) const = 0;
    virtual std::string CodeText(CodeField field) const = 0;
    virtual FileCoding Coding() const = 0;
    // Read after every growth attempt, so a host may change it during a run.
    virtual bool StepByStep() const = 0;
    virtual std::string ListingPath() const = 0;

    virtual void SetStatus(std::string_view text) = 0;
    // Shows the status label on screen at once.
    virtual void RepaintStatus() = 0;
    // Shows the picture on screen at once (the engine owns it; the host only shows it).
    virtual void RefreshPicture(const Picture& picture) = 0;
    // Shows the message of an error that stopped a run (already with its full stop).
    virtual void ShowError(std::string_view text) = 0;
};

}  // namespace zxmaze
