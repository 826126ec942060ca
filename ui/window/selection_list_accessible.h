// What a screen reader sees of a drop-down list: a combo box named by its label, whose
// shown entry it can read as text.
//
// The toolkit's own combo box gives its entry only as its name and value; a reader that reads
// a closed list's entry as the list's text (or from the popup's selection, which the toolkit
// does not report) then says "Faction combo box" and never the faction.
#pragma once

#include <QAccessible>

namespace figcalc::ui {

// The accessibility factory for SelectionList and every list built on it.
QAccessibleInterface* SelectionListAccessibleFactory(const QString& className, QObject* object);

}  // namespace figcalc::ui
