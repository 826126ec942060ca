// What a screen reader sees of a long line edit: an editable text whose text, cursor and
// selection it can read and set, as it can those of the toolkit's line edit; and the events
// the line sends it as its text, selection and cursor change.
#pragma once

#include <QAccessible>

class QObject;

namespace figcalc::ui {

// The accessibility factory for LongLineEdit and every widget built on it.
QAccessibleInterface* LineEditAccessibleFactory(const QString& className, QObject* object);

class LineTextModel;

// Tells a screen reader what changed on `line` since the cursor and anchor it last told:
// the text `model`'s last change removed and inserted (when `textChanged`), then the selection
// and the cursor, unless the focus is moving, when the focus event tells them.
void TellScreenReader(QObject* line, const LineTextModel& model, bool textChanged,
                      qsizetype syncedCursor, qsizetype syncedAnchor, bool focusMoving);

}  // namespace figcalc::ui
