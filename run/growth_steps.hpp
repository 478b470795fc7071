#pragma once

#include <string>

#include "generator/growth_observer.hpp"
#include "run/run_display.hpp"
#include "run/run_input.hpp"

namespace zxmaze {

// The status line of a growth step: the largest node count so far, under the design's Russian caption.
std::string StepStatus(std::uint16_t maxNodeCount);

// The growth watched through a front end: it watches while the front end's step switch is on,
// and shows every attempt on its display.
class GrowthSteps : public GrowthObserver {
public:
    GrowthSteps(const RunInput& input, RunDisplay& display) : input_(input), display_(display) {}

    bool WatchesAttempts() const override { return input_.StepByStep(); }
    void AttemptEnded(std::uint16_t maxNodeCount, const Picture& picture) override {
        display_.ShowStep(StepStatus(maxNodeCount), picture);
    }

private:
    const RunInput& input_;
    RunDisplay& display_;
};

}  // namespace zxmaze
