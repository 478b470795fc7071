#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/maze_grid.hpp"
#include "core/picture.hpp"
#include "core/random_source.hpp"
#include "generator/draw_bytes.hpp"
#include "generator/generator_state.hpp"
#include "generator/growth_observer.hpp"
#include "generator/node_list.hpp"
#include "generator/settings.hpp"

namespace zxmaze {

// All state of the generator for as long as its owner (a window, a CLI call, a test) lives: state
// carries over from one run to the next. The run itself (settings intake, display, listing) is
// run/maze_run.hpp's; this is the maze and how it grows. Small enough to live anywhere: the node
// list keeps its entries on the heap.
class MazeGenerator {
public:
    // A run's opening: the random source reseeded, the picture cleared.
    void StartRun(std::uint64_t seed);
    // The phases of a run up to the grown maze, in order: the grid reset, the start cell, the halls,
    // the corridors; then keeps the grid as the corridors left it.
    void GrowMaze(GrowthObserver& observer);

    // Back to what a new generator holds, as if it had made no run (the node mode and kernels are
    // kept), without giving back its memory: for callers that make many first runs, such as a
    // search over seeds, where each seed must make the maze it makes alone.
    void Restart();

    // The node-choice mode: false grows the newest node, true sometimes a random one.
    void SetRandomNodeMode(bool on) { state_.RandomNodeMode = on; }

    // The build of the batch kernels: vector where the processor has it (see DefaultKernelChoice).
    void SetKernels(KernelChoice kernels) { kernels_ = kernels; }
    KernelChoice Kernels() const { return kernels_; }

    const MazeGrid& Grid() const { return grid_; }
    // The grid as the corridors left it, before the decoration: the halls still closed there are
    // the ones no corridor reached.
    const MazeGrid& GridAfterGrowth() const { return grown_; }
    const NodeList& Nodes() const { return nodes_; }
    const GeneratorState& State() const { return state_; }
    const GeneratorSettings& Settings() const { return settings_; }
    const Picture& Preview() const { return picture_; }

    // The phases, in the order a run calls them; public so that they can be measured and tested
    // one by one. Each expects the phases before it to have run.
    void ResetGrid();
    void OpenStartCell();
    void PlaceHalls();
    void GrowCorridors(GrowthObserver& observer);
    void GrowCorridors() {
        UnwatchedGrowth unwatched;
        GrowCorridors(unwatched);
    }
    void DecorateMaze();

    // Not a phase of the run: for games that want no element inside walls, writes every cell of
    // the finished maze still closed by a hall no corridor reached (IsClosedHallCell: a hall
    // number 2 reads as a box, 6 as an enemy) as the type-1 wall the picture already shows.
    // GridAfterGrowth keeps the numbers, so the cells then count as type-1 walls.
    void CloseUnreachedHalls();

    // The settings a run works with: the intake writes them; tests set them by hand.
    GeneratorSettings& MutableSettings() { return settings_; }
    // Gives tests a hand-made grid to work on.
    MazeGrid& MutableGrid() { return grid_; }
    RandomSource& Random() { return random_; }

private:
    // The cells of one hall inside the maze, found again by CarveHall.
    struct HallBounds {
        int firstX = 0;
        int lastX = -1;
        int firstY = 0;
        int lastY = -1;
    };

    void ChooseNode();
    void MakeAttempts(GrowthObserver& observer);
    bool EndAttempt(GrowthObserver& observer, bool passed);
    void FailRemainingAttempts();
    void PrepareOpenTests();
    void CloseTestsAround(int x, int y);
    template <typename Draws>
    void GrowWithDrawsAhead(Draws& draws, std::size_t at);
    template <typename Draws>
    void GrowNewestFirst(Draws& draws, std::size_t at);
    void CarveStep(Node node, Direction direction);
    std::uint16_t CarveStepCounted(Node& node, Direction direction, std::uint16_t count);
    void CarveHall();
    void OpenCell(int x, int y);
    void Decorate(int x, int y, CellCode code);

    MazeGrid grid_;
    MazeGrid grown_;
    NodeList nodes_;
    GeneratorState state_;
    GeneratorSettings settings_;
    Picture picture_;
    RandomSource random_;
    // Growth: for each cell, a bit per direction (as DirectionBit) whose test would pass there.
    MazeGrid openTests_;
    DrawStream draws_;
    // Decoration: the top bytes of all its draws.
    std::vector<std::uint8_t> decorationDraws_;
    KernelChoice kernels_ = DefaultKernelChoice();
    // The most nodes any run since the start or the last Restart listed: the entries it may have left.
    std::uint16_t nodesUsed_ = 0;
    // By hall number: the rectangle each hall of this run was marked in, cut to the maze. Every
    // cell holding a hall's number lies in it, so CarveHall scans only that, in the same order.
    std::array<HallBounds, 256> hallBounds_{};
};

}  // namespace zxmaze
