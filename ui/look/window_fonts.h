// The window's font: "MS Sans Serif", or a metric-compatible stand-in where it is missing.
#pragma once

#include <QFont>

namespace figcalc::ui {

QFont WindowFont(qreal pointSize, bool bold);

}  // namespace figcalc::ui
