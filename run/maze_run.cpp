#include "run/maze_run.hpp"

#include <new>
#include <string>

#include "core/maze_error.hpp"
#include "export/listing.hpp"
#include "io/safe_file_writer.hpp"
#include "run/settings_intake.hpp"

namespace zxmaze {

void RunMaze(MazeGenerator& generator, const RunInput& input, RunDisplay& display, std::uint64_t seed) {
    GenerateMaze(generator, input, display, seed);
    // The listing replaces the file whole or leaves the previous one untouched.
    const GeneratorSettings& settings = generator.Settings();
    WriteFileSafely(input.ListingPath(), FormatListing(generator.Grid(), settings.LastX, settings.LastY, input.Coding(),
                                                       ReadCodeTexts(input)));
}

bool RunAndReport(MazeGenerator& generator, const RunInput& input, RunDisplay& display, std::uint64_t seed) {
    try {
        RunMaze(generator, input, display, seed);
        return true;
    } catch (const MazeError& error) {
        display.ShowError(error.DisplayText());
        return false;
    } catch (const std::bad_alloc&) {
        // Nothing was written: the listing is made whole in memory before its file is touched.
        display.ShowError("Out of memory.");
        return false;
    }
}

}  // namespace zxmaze
