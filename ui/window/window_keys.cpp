#include "window_keys.h"

#include <QApplication>
#include <QContextMenuEvent>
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

}  // namespace

void InstallWindowKeys(QWidget* window) {
    for (const char* keys : {"Ctrl+Q", "Ctrl+W"}) {
        auto* close = new QShortcut(QKeySequence(QLatin1String(keys)), window);
        QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
    }
    auto* menu = new QShortcut(QKeySequence(QStringLiteral("Shift+F10")), window);
    QObject::connect(menu, &QShortcut::activated, window,
                     [window] { OpenFocusedContextMenu(window); });
}

}  // namespace figcalc::ui
