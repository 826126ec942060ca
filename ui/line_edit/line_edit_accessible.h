// What a screen reader sees of a long line edit: an editable text whose text, cursor and
// selection it can read and set, as it can those of the toolkit's line edit.
#pragma once

#include <QAccessible>

namespace figcalc::ui {

// The accessibility factory for LongLineEdit and every widget built on it.
QAccessibleInterface* LineEditAccessibleFactory(const QString& className, QObject* object);

}  // namespace figcalc::ui
