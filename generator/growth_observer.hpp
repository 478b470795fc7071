#pragma once

#include <cstdint>

#include "core/picture.hpp"

namespace zxmaze {

// Whoever watches the corridors grow attempt by attempt: the step-by-step display. The growth
// knows no screen and no pause; it only reports.
class GrowthObserver {
public:
    virtual ~GrowthObserver() = default;

    // Whether to be told of every attempt. Asked when the growth starts: a no there lets the whole
    // growth run at once, without asking again. After a yes it is asked after every attempt, so
    // the watching may stop during a growth; while it is no, a stuck node's attempts are also
    // decided at once.
    virtual bool WatchesAttempts() const = 0;
    // An attempt has ended: the largest node count so far, and the picture as it stands now.
    virtual void AttemptEnded(std::uint16_t maxNodeCount, const Picture& picture) = 0;
};

// Nobody watches: the growth as it runs without the step-by-step display.
class UnwatchedGrowth : public GrowthObserver {
public:
    bool WatchesAttempts() const override { return false; }
    void AttemptEnded(std::uint16_t, const Picture&) override {}
};

}  // namespace zxmaze
