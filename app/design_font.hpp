#pragma once

#include <QFont>

class QWidget;

namespace zxmaze {

// The font the layout was drawn for: 8 points of a sans serif whose captions come close to filling their
// labels at its natural width (Liberation Sans, from Debian's fonts-liberation2).
QFont DesignFont();

// Gives `form` the design font. Each label whose caption would not fit gets a font narrowed just enough,
// so nothing is cut off or runs into its field; every other control keeps the natural width.
void ApplyDesignFont(QWidget& form);

}  // namespace zxmaze
