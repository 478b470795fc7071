/*
 * Drains the application's event queue once, while a filter installed on the whole application
 * swallows mouse, key, wheel and shortcut events; every other event, paints included, is delivered
 * as usual.
 */
#include "app/queued_input.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace zxmaze {
namespace {

class InputSwallower : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::ShortcutOverride: return true;
            default: return QObject::eventFilter(target, event);
        }
    }
};

}  // namespace

void DropQueuedInput() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    InputSwallower swallower;
    application->installEventFilter(&swallower);
    // Also reads what the window system queued while the run held the event loop.
    QCoreApplication::processEvents();
    // Removed before the swallower is destroyed at the end of the call, so later input reaches the
    // window again.
    application->removeEventFilter(&swallower);
}

}  // namespace zxmaze
