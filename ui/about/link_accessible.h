// What a screen reader sees of a link on the about panel: a link, named by its caption, that
// it can press.
#pragma once

#include <QAccessible>

namespace figcalc::ui {

// The accessibility factory for LinkLabel.
QAccessibleInterface* LinkAccessibleFactory(const QString& className, QObject* object);

}  // namespace figcalc::ui
