// The colours a dial cell shows for its ability: one back / fore pair per row and code.
#pragma once

#include <QColor>
#include <optional>

#include "figure_record.h"

namespace figcalc::ui {

struct CellColours {
    QColor back;
    QColor fore;
};

// The colours of code 0..10 in `row`; none for a pair the table does not hold (Damage code 10,
// a code outside 0..10).
std::optional<CellColours> AbilityColours(StatRow row, int code);

}  // namespace figcalc::ui
