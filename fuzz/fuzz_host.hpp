#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run/run_display.hpp"
#include "run/run_input.hpp"

namespace zxmaze::fuzz {

// The window's texts as plain arrays, the window's defaults to begin with. Never step by step:
// its pauses would only slow the fuzzer down.
class FuzzHost : public RunInput, public RunDisplay {
public:
    FuzzHost() {
        for (const SettingEntry& entry : kSettingTable) settings[IndexOf(entry.field)] = entry.defaultText;
        for (const CodeEntry& entry : kCodeTable) codes[IndexOf(entry.field)] = entry.defaultText;
    }

    std::array<std::string, kSettingCount> settings;
    std::array<std::string, kCodeCount> codes;
    FileCoding coding = FileCoding::BytePerCell;
    std::string status;

    std::string SettingText(SettingField field) const override { return settings[IndexOf(field)]; }
    std::string CodeText(CodeField field) const override { return codes[IndexOf(field)]; }
    FileCoding Coding() const override { return coding; }
    bool StepByStep() const override { return false; }
    std::string ListingPath() const override { return "labirint.txt"; }
    void ShowPicture(const Picture&) override {}
    void SetStatus(std::string_view text) override { status = text; }
    void ShowStep(std::string_view, const Picture&) override {}
    void ShowError(std::string_view) override {}
};

// Stops the fuzzer with a readable reason; libFuzzer then saves the input that broke the rule.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void Check(bool holds, const std::string& what) {
    if (!holds) Broken(what);
}

}  // namespace zxmaze::fuzz
