#include "window_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace figcalc::ui {
namespace {

// As the Menu key does: a keyboard context-menu event at the middle of the focused widget,
// which goes on to its parents while no widget on the way has a menu of its own.
void OpenFocusedContextMenu(QWidget* window) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused->window() != window) focused = window;
    const QPoint middle = focused->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, focused->mapToGlobal(middle));
    QApplication::sendEvent(focused, &event);
}

// The toolkit's buttons outside a dialog take Space alone. Return clicks at once, as a dialog's
// default button does; a held Return clicks once, as a held Space does.
class ReturnClicks : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if (!returnKey || held != Qt::NoModifier) return false;
        if (!key->isAutoRepeat()) static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

}  // namespace

void InstallWindowKeys(QWidget* window) {
    auto* menu = new QShortcut(QKeySequence(QStringLiteral("Shift+F10")), window);
    QObject::connect(menu, &QShortcut::activated, window,
                     [window] { OpenFocusedContextMenu(window); });
}

void ClickOnReturn(QAbstractButton* button) {
    button->installEventFilter(new ReturnClicks(button));
}

}  // namespace figcalc::ui
