#pragma once

#include "export/listing.hpp"
#include "generator/settings.hpp"
#include "run/run_input.hpp"

namespace zxmaze {

// Converts the twelve setting texts into `settings`, each stored as soon as it is read, and throws
// MazeError at the first text that is no integer or no maze size: the fields before it then hold
// their new values, that one and the rest their old ones.
void ReadSettings(const RunInput& input, GeneratorSettings& settings);

// The six code texts of the listing, as they stand.
CodeTexts ReadCodeTexts(const RunInput& input);

}  // namespace zxmaze
