/*
 * Turns a picture into an RGB image that the widget owns, and paints it unscaled at its top left;
 * a picture without an image clears the held image, and nothing is painted until the next Show.
 */
#include "app/picture_view.hpp"

#include <QPainter>

#include "core/picture.hpp"
#include "preview/picture_pixels.hpp"

namespace zxmaze {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::Show(const Picture& picture) {
    if (!picture.HasImage()) {
        image_ = QImage();
        return;
    }
    const std::vector<std::uint8_t> pixels = PicturePixels(picture);
    // copy(): the image must own its pixels, the vector goes away.
    image_ = QImage(pixels.data(), kPictureSize, kPictureSize, kPictureSize * 3, QImage::Format_RGB888).copy();
}

void PictureView::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

}  // namespace zxmaze
