// Any text as --where's condition: never a crash and never a stack that grows with the input; a
// refused text is refused with where it went wrong (a character within the text, or its end); an
// accepted one means the same in parentheses and the opposite behind a !, on facts drawn from the
// input's own bytes (as a maze could have them), and a verdict given before every stage of the
// facts is known, or on bounds around them, is the final one: the same answer, or the same failing
// step (an overflow or a division by zero) where the final evaluation fails, and never a failure
// where it does not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/maze_error.hpp"
#include "report/fact_filter.hpp"

namespace zxmaze::fuzz {
namespace {

// Facts near the values the text is likely to name, from the text's bytes, as a maze can have them
// (the early stages bound the later facts by the size, the enemies, the boxes and the largest region).
FactValues FactsOf(std::string_view text) {
    FactValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = i < text.size() ? static_cast<unsigned char>(text[i]) % 8 : i;
    }
    values[0] = text.size() % 2 == 0 ? 18446744073709551615ULL : 9007199254740993ULL;  // any 64-bit value
    // As a maze has them: no region larger than the maze, no loops beyond its cells, no path longer
    // than its region's cells less one, no more unreachable enemies or boxes than there are (the
    // stages rely on these).
    const auto at = [&](Fact fact) -> std::uint64_t& { return values[static_cast<std::size_t>(fact)]; };
    const std::uint64_t area = at(Fact::Columns) * at(Fact::Rows);
    at(Fact::OpenRegions) = std::min(at(Fact::OpenRegions), area);
    at(Fact::LargestRegion) = std::min(at(Fact::LargestRegion), area);
    at(Fact::Loops) = std::min(at(Fact::Loops), area);
    at(Fact::Diameter) = std::min(at(Fact::Diameter), at(Fact::LargestRegion) > 0 ? at(Fact::LargestRegion) - 1 : 0);
    at(Fact::UnreachableEnemies) = std::min(at(Fact::UnreachableEnemies), at(Fact::Enemies));
    at(Fact::UnreachableBoxes) = std::min(at(Fact::UnreachableBoxes), at(Fact::Boxes));
    return values;
}

// What a decision comes to: "0", "1", "?" (open) or the message of the step that failed, without
// the seed (bounds around the seed leave it out).
template <typename Decision>
std::string Outcome(const Decision& decide) {
    try {
        const std::optional<bool> decided = decide();
        return decided ? (*decided ? "1" : "0") : "?";
    } catch (const MazeError& error) {
        const std::string message = error.Message();
        return message.substr(0, message.find(" with seed "));
    }
}

// The character the message names, or the text's size for "at the end".
void CheckWhere(const std::string& message, std::size_t size) {
    const std::string atEnd = " at the end of '";
    const std::string atCharacter = " at character ";
    if (message.find(atEnd) != std::string::npos) return;
    const std::size_t at = message.find(atCharacter);
    if (at == std::string::npos) std::abort();
    const unsigned long position = std::strtoul(message.c_str() + at + atCharacter.size(), nullptr, 10);
    if (position < 1 || position > size) std::abort();
}

}  // namespace
}  // namespace zxmaze::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zxmaze;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const FactValues facts = fuzz::FactsOf(text);
    bool accepted = false;
    FactFilter filter;
    try {
        filter = FactFilter::Parse(text);
    } catch (const MazeError& error) {
        fuzz::CheckWhere(error.Message(), size);
        return 0;
    }
    const std::string final = fuzz::Outcome([&] { return filter.Decide(facts, FactStage::Diameter); });
    if (final == "?") std::abort();
    // Bounds around each fact's value, as wide as the text's length says.
    FactRanges ranges;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const std::uint64_t wide = size % (i + 3);
        ranges[i] = {facts[i] >= wide ? facts[i] - wide : 0, facts[i] + std::min(wide, ~facts[i])};
    }
    for (const std::string& early : {fuzz::Outcome([&] { return filter.Decide(facts, FactStage::Counts); }),
                                     fuzz::Outcome([&] { return filter.Decide(facts, FactStage::Regions); }),
                                     fuzz::Outcome([&] { return filter.Decide(ranges); })}) {
        if (early != "?" && early != final) std::abort();
    }
    if (final != "0" && final != "1") {
        fuzz::CheckWhere(final, size);
        return 0;
    }
    accepted = final == "1";
    // One level more may pass the nesting limit; then both are refused alike.
    try {
        if (FactFilter::Parse("(" + text + ")").Accepts(facts) != accepted) std::abort();
        if (FactFilter::Parse("!(" + text + ")").Accepts(facts) == accepted) std::abort();
    } catch (const MazeError& error) {
        if (error.Message().find("nesting deeper than") == std::string::npos) std::abort();
    }
    return 0;
}
