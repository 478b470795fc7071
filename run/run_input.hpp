#pragma once

#include <string>

#include "core/settings_table.hpp"

namespace zxmaze {

// What a run reads from its front end: the window's fields, or the CLI's options.
class RunInput {
public:
    virtual ~RunInput() = default;

    virtual std::string SettingText(SettingField field) const = 0;
    virtual std::string CodeText(CodeField field) const = 0;
    virtual FileCoding Coding() const = 0;
    // Read after every growth attempt, so a front end may change it during a run.
    virtual bool StepByStep() const = 0;
    virtual std::string ListingPath() const = 0;
};

}  // namespace zxmaze
