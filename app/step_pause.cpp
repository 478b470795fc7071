#include "app/step_pause.hpp"

namespace zxmaze {

void StepPause::Wait() {
    // volatile keeps the compiler from removing the loop.
    volatile std::int32_t& counter = counter_;
    counter = 0;
    for (std::int64_t pass = 0; pass <= kPasses; ++pass) counter = counter + 1;
}

}  // namespace zxmaze
