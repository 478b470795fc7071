/*
 * Answers a run as the window would with its default texts: each setting and code text gives its
 * table default unless the setting is listed in changed. The coding is byte per cell, runs are
 * never step by step, and every display call does nothing.
 */
#pragma once

#include <map>
#include <string>

#include "core/settings_table.hpp"
#include "run/run_display.hpp"
#include "run/run_input.hpp"

namespace zxmaze {

// The window's default texts; shows nothing.
class DefaultHost : public RunInput, public RunDisplay {
public:
    // Where a run writes its listing; the file benchmark points it into a temporary folder.
    std::string listingPath = "labirint.txt";
    // The settings that differ from the defaults.
    std::map<SettingField, std::string> changed;

    std::string SettingText(SettingField field) const override {
        const auto found = changed.find(field);
        return found != changed.end() ? found->second : std::string(EntryOf(field).defaultText);
    }
    std::string CodeText(CodeField field) const override { return std::string(EntryOf(field).defaultText); }
    FileCoding Coding() const override { return FileCoding::BytePerCell; }
    bool StepByStep() const override { return false; }
    std::string ListingPath() const override { return listingPath; }
    void ShowPicture(const Picture&) override {}
    void SetStatus(std::string_view) override {}
    void ShowStep(std::string_view, const Picture&) override {}
    void ShowError(std::string_view) override {}
};

}  // namespace zxmaze
