#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zxmaze {

struct Node {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
};

// The open cells from which corridors may still grow, numbered from 1; the newest is entry Count().
// Room for 65536 entries, so every 16-bit node number names a real entry; they live on the heap, so
// that a generator is small enough for the stack. The list is never cleared: entries above Count()
// keep stale values.
class NodeList {
public:
    std::uint16_t Count() const { return count_; }
    const Node& Entry(std::uint16_t number) const { return entries_[number]; }

    // Starts a run with (x, y) as the only node.
    void Reset(std::uint8_t x, std::uint8_t y);
    void Append(std::uint8_t x, std::uint8_t y) {
        // 16-bit count; a run appends at most 16386 nodes, so this never wraps in practice.
        count_ = static_cast<std::uint16_t>(count_ + 1);
        entries_[count_] = {x, y};
    }
    // Empty, with entries 0 to count - 1 back to zero as in a new list.
    void Clear(std::size_t count);
    // Removes node k (1 <= k <= Count()), keeping the order of the others.
    void Remove(std::uint16_t k);

    // For a loop that keeps the count in a register while it uses the list as a stack: the entries
    // as an array, and the count set once the loop is done.
    Node* Entries() { return entries_.data(); }
    void SetCount(std::uint16_t count) { count_ = count; }

private:
    std::uint16_t count_ = 0;
    std::vector<Node> entries_ = std::vector<Node>(65536);
};

}  // namespace zxmaze
