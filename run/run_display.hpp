#pragma once

#include <string_view>

#include "core/picture.hpp"

namespace zxmaze {

// What a run shows on its front end.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;

    // The picture on screen at once: the cleared picture, as a run starts.
    virtual void ShowPicture(const Picture& picture) = 0;
    // The status line, shown when the front end next paints: emptied as a run starts, the largest
    // node count when its maze is grown.
    virtual void SetStatus(std::string_view text) = 0;
    // One growth attempt, step by step: the status line and the picture on screen at once, then
    // the pause between steps, which is the display's to make.
    virtual void ShowStep(std::string_view status, const Picture& picture) = 0;
    // The message of an error that stopped a run (already with its full stop).
    virtual void ShowError(std::string_view text) = 0;
};

}  // namespace zxmaze
