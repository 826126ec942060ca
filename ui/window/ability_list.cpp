#include "ability_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>

namespace figcalc::ui {

void AbilityList::focusOutEvent(QFocusEvent* event) {
    SelectionList::focusOutEvent(event);
    // The widget taking the focus decides, not the event's reason: while the list's popup is
    // open the focus moves into it and back in ways that differ between platforms, and the
    // popup is part of the list. A focus that goes to another program does not leave it either,
    // nor one the menu bar takes while it is used from the keyboard: it gives the focus back.
    const QWidget* to = QApplication::focusWidget();
    const bool ownPopup = to != nullptr && (to == view() || view()->isAncestorOf(to));
    const bool menuBar = qobject_cast<const QMenuBar*>(to) != nullptr;
    if (to != nullptr && !ownPopup && !menuBar && to != this && to->window() == window())
        emit left();
}

void AbilityList::keyPressEvent(QKeyEvent* event) {
    const bool closing = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         event->key() == Qt::Key_Escape;
    // With the popup open, these keys are the popup's: they choose an entry or close it.
    if (closing && event->modifiers() == Qt::NoModifier && !view()->isVisible()) {
        event->accept();
        emit done();
        return;
    }
    SelectionList::keyPressEvent(event);
}

}  // namespace figcalc::ui
