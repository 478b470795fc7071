#include "app/design_font.hpp"

#include <QFontMetrics>
#include <QLabel>

namespace zxmaze {
namespace {

constexpr int kPointSize = 8;
// Narrower than this a caption gets hard to read; better cut off a few pixels then.
constexpr int kNarrowestStretch = 70;

bool CaptionFits(const QFont& font, const QLabel& label) {
    return QFontMetrics(font).horizontalAdvance(label.text()) <= label.width();
}

}  // namespace

QFont DesignFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(kPointSize);
    return font;
}

void ApplyDesignFont(QWidget& form) {
    const QFont font = DesignFont();
    form.setFont(font);
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (CaptionFits(font, *label)) continue;
        QFont narrowed = font;
        for (int stretch = QFont::Unstretched - 1; stretch > kNarrowestStretch; --stretch) {
            narrowed.setStretch(stretch);
            if (CaptionFits(narrowed, *label)) break;
        }
        label->setFont(narrowed);
    }
}

}  // namespace zxmaze
