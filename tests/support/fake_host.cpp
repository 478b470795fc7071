/*
 * Fills the settings and codes maps with each table entry's default text, which SettingText and
 * CodeText then look up with at().
 */
#include "support/fake_host.hpp"

namespace zxmaze::testing {

FakeHost::FakeHost() {
    for (const SettingEntry& entry : kSettingTable) settings[entry.field] = entry.defaultText;
    for (const CodeEntry& entry : kCodeTable) codes[entry.field] = entry.defaultText;
}

}  // namespace zxmaze::testing
