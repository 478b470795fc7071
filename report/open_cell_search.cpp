#include "report/open_cell_search.hpp"

#include <algorithm>

namespace zxmaze {

int OpenCellSearch::Search(int source, std::vector<std::int16_t>& distance) {
    std::int16_t* const steps = distance.data();
    int* const queue = queue_.data();
    const int around[4] = {-stride_, stride_, -1, 1};
    int head = 0;
    int tail = 0;
    queue[tail++] = source;
    steps[source] = 0;
    while (head < tail) {
        const int cell = queue[head++];
        const int next = steps[cell] + 1;
        for (const int offset : around) {
            // Without branches, in plain arithmetic that the compiler keeps so: which way a
            // corridor turns is anybody's guess. Each neighbour is stored in the queue's next slot,
            // and kept by moving the tail when it is new.
            const int neighbour = cell + offset;
            const int seen = steps[neighbour];
            const int fresh = static_cast<int>(seen == kUnseen);
            const int keep = fresh - 1;  // all ones when it was seen before, else zero
            steps[neighbour] = static_cast<std::int16_t>((seen & keep) | (next & ~keep));
            queue[tail] = neighbour;
            tail += fresh;
        }
    }
    return tail;
}

int OpenCellSearch::Farthest(const std::vector<std::int16_t>& distance, int count) const {
    // The farthest cells close the queue.
    int farthest = queue_[static_cast<std::size_t>(count - 1)];
    const std::int16_t greatest = distance[static_cast<std::size_t>(farthest)];
    for (int i = count - 1;
         i >= 0 && distance[static_cast<std::size_t>(queue_[static_cast<std::size_t>(i)])] == greatest; --i) {
        farthest = std::min(farthest, queue_[static_cast<std::size_t>(i)]);
    }
    return farthest;
}

}  // namespace zxmaze
