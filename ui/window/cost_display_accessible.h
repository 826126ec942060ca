// What a screen reader sees of the cost: the window's status bar, "4.75" labelled by
// its heading, so that a reader says "Figure Cost 4.75 status bar".
//
// The cost is the window's one result and it changes under the user's hands; a reader finds a
// status bar from wherever the focus is and reads it on request (Orca's status-bar command),
// so the user hears the cost without leaving the cell they are in and without hearing it on
// every move between cells.
#pragma once

#include <QAccessible>

namespace figcalc::ui {

// The accessibility factory for CostLabel.
QAccessibleInterface* CostDisplayAccessibleFactory(const QString& className, QObject* object);

}  // namespace figcalc::ui
