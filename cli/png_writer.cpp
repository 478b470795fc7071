/*
 * Encodes a picture as a square PNG of kPictureSize pixels a side.
 */
#include "cli/png_writer.hpp"

#include "preview/picture_pixels.hpp"
#include "preview/png_encoder.hpp"

namespace zxmaze {

std::string EncodePng(const Picture& picture) {
    return EncodeRgbPng(kPictureSize, kPictureSize, PicturePixels(picture));
}

}  // namespace zxmaze
