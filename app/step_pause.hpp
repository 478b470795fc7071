#pragma once

#include <cstdint>

namespace zxmaze {

// The pause after each step of a step-by-step run: a counted busy loop of 10,000,001 passes, as
// the design has it, so the corridors grow slowly enough to watch.
class StepPause {
public:
    static constexpr std::int32_t kPasses = 10000000;  // the loop runs from 0 to this, both included

    void Wait();
    // The counter after the last pause: kPasses + 1, or 0 before the first.
    std::int32_t Counter() const { return counter_; }

private:
    std::int32_t counter_ = 0;
};

}  // namespace zxmaze
