/*
 * Turns Return or Enter on a focused, enabled button of one window into an animated click. A
 * single filter is installed on the whole application, so it sees each key press before the widget
 * does. It passes on every key and target it does not handle.
 */
#include "ui/kit/Keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace orvanta::ui::kit {

namespace {

class ReturnPresses : public QObject {
public:
    ReturnPresses(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Only the keypad modifier is allowed, so keypad Enter counts but Shift+Return or
        // Ctrl+Return passes through.
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (!b || b->window() != window_ || !b->hasFocus() || !b->isEnabled()) return false;
        // A held key is swallowed without clicking again, so one press gives exactly one click.
        if (k->isAutoRepeat()) return true;
        // A check box or radio button is toggled, as a click on it would.
        b->animateClick();
        return true;
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

void pressButtonsWithReturn(QWidget* window) { qApp->installEventFilter(new ReturnPresses(window)); }

}  // namespace orvanta::ui::kit
