// What a screen reader sees of the parts of an item view that are not items: nothing.
//
// A list's viewport and scroll-bar boxes, and a table's headers and corner button, are widgets
// inside the view, so the toolkit gives each an interface whose parent is the view. The view's
// own interface lists only its items and cells of its own for the headers, so it cannot say
// where such a part sits among its children, and every reader that asks (as a bridge does for
// each event from a part: a drop-down's popup list is enabled and disabled with the drop-down,
// a table's corner button with the table's window) draws a warning. These parts show nothing
// that the view's items do not, so they stand outside the tree: no parent, no index in one.
#pragma once

#include <QAccessible>

namespace figcalc::ui {

// The accessibility factory for the viewport, scroll-bar boxes, headers and corner button of
// every item view.
QAccessibleInterface* ItemViewPartAccessibleFactory(const QString& className, QObject* object);

}  // namespace figcalc::ui
