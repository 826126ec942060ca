#include "reader_focus.h"

#include <QAbstractItemView>
#include <QAccessible>

namespace figcalc::ui {
namespace {

void TellCurrentItem(QAbstractItemView* view) {
    const QModelIndex current = view->currentIndex();
    if (!QAccessible::isActive() || !view->hasFocus() || !current.isValid()) return;
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = reader ? reader->tableInterface() : nullptr;
    if (table == nullptr) return;
    // The item's place among the view's children, headers counted, as the view's own focus
    // events name it.
    QAccessibleInterface* item = table->cellAt(current.row(), current.column());
    const int child = item ? reader->indexOfChild(item) : -1;
    if (child < 0) return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}

}  // namespace

void TellCurrentItemAfterFocus(QAbstractItemView* view) {
    // Posted: the toolkit tells of the view once the focus-in has been handled, before any
    // posted event is. The view is the call's context: one gone by then is told nothing.
    QMetaObject::invokeMethod(
        view, [view] { TellCurrentItem(view); }, Qt::QueuedConnection);
}

}  // namespace figcalc::ui
