/*
 * Builds a MazeError's shown text: a message ending in a letter or '?' gains a full stop, '!' does
 * not.
 */
#include "core/maze_error.hpp"

namespace zxmaze {

std::string MazeError::DisplayText() const {
    std::string text = message_;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace zxmaze
