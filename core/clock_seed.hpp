#pragma once

#include <chrono>
#include <cstdint>

namespace zxmaze {

// The largest seed the program picks itself: 2^53 - 1, so every JSON reader keeps it exact (most,
// JavaScript's and jq's among them, read every number as a double, whose 53 bits round the larger
// integers). A seed typed by the user may still be any 64-bit value.
inline constexpr std::uint64_t kLargestClockSeed = (std::uint64_t{1} << 53) - 1;

// A seed from the system clock: its nanoseconds, the low 53 bits of them (they come round every
// 104 days, and differ from one press or call to the next).
inline std::uint64_t SeedFromClock() {
    const auto ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint64_t>(ticks.count()) & kLargestClockSeed;
}

}  // namespace zxmaze
