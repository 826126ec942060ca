#include "selection_list.h"

#include <QContextMenuEvent>

#include <QWheelEvent>

namespace figcalc::ui {

SelectionList::SelectionList(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // A combo box takes the focus from the wheel by default; these lists take it from a click,
    // a Tab or the program only.
    setFocusPolicy(Qt::StrongFocus);
}

void SelectionList::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void SelectionList::contextMenuEvent(QContextMenuEvent* event) {
    event->ignore();
}

}  // namespace figcalc::ui
