#pragma once

#include <string>

#include "core/picture.hpp"

namespace zxmaze {

// The picture as a PNG of 600 x 600 opaque pixels (with a palette: it has a handful of colours).
std::string EncodePng(const Picture& picture);

}  // namespace zxmaze
