// Any text as --where's condition: never a crash and never a stack that grows with the input; a
// refused text is refused with where it went wrong (a character within the text, or its end); an
// accepted one means the same in parentheses and the opposite behind a !, on facts drawn from the
// input's own bytes (as a maze could have them), and a verdict given before every stage of the facts is known, or on bounds
// around them, is the final one.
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

// Facts near the values the text is likely to name, from the text's bytes.
FactValues FactsOf(std::string_view text) {
    FactValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = i < text.size() ? static_cast<unsigned char>(text[i]) % 8 : i;
    }
    values[0] = 18446744073709551615ULL;  // the seed may be any 64-bit value
    // As a maze has them: no region larger than the maze, no path longer than its region's cells
    // less one, no more unreachable enemies or boxes than there are (the stages rely on these).
    const auto at = [&](Fact fact) -> std::uint64_t& { return values[static_cast<std::size_t>(fact)]; };
    const std::uint64_t area = at(Fact::Columns) * at(Fact::Rows);
    at(Fact::OpenRegions) = std::min(at(Fact::OpenRegions), area);
    at(Fact::LargestRegion) = std::min(at(Fact::LargestRegion), area);
    at(Fact::Diameter) = std::min(at(Fact::Diameter), at(Fact::LargestRegion) > 0 ? at(Fact::LargestRegion) - 1 : 0);
    at(Fact::UnreachableEnemies) = std::min(at(Fact::UnreachableEnemies), at(Fact::Enemies));
    at(Fact::UnreachableBoxes) = std::min(at(Fact::UnreachableBoxes), at(Fact::Boxes));
    return values;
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
    try {
        const FactFilter filter = FactFilter::Parse(text);
        accepted = filter.Accepts(facts);
        for (const FactStage known : {FactStage::Counts, FactStage::Regions}) {
            const std::optional<bool> early = filter.Decide(facts, known);
            if (early && *early != accepted) std::abort();
        }
        // Bounds around each fact's value, as wide as the text's length says.
        FactRanges ranges;
        for (std::size_t i = 0; i < facts.size(); ++i) {
            const std::uint64_t wide = size % (i + 3);
            ranges[i] = {facts[i] >= wide ? facts[i] - wide : 0, facts[i] + std::min(wide, ~facts[i])};
        }
        const std::optional<bool> bounded = filter.Decide(ranges);
        if (bounded && *bounded != accepted) std::abort();
    } catch (const MazeError& error) {
        fuzz::CheckWhere(error.what(), size);
        return 0;
    }
    // One level more may pass the nesting limit; then both are refused alike.
    try {
        if (FactFilter::Parse("(" + text + ")").Accepts(facts) != accepted) std::abort();
        if (FactFilter::Parse("!(" + text + ")").Accepts(facts) == accepted) std::abort();
    } catch (const MazeError& error) {
        if (std::string(error.what()).find("nesting deeper than") == std::string::npos) std::abort();
    }
    return 0;
}
