// The colours a dial cell shows for its ability: one back / fore pair per row and code.
#pragma once

#include <QColor>

namespace figcalc::ui {

struct CellColours {
    QColor back;
    QColor fore;
};

// Stat number 0..3 (Speed, Attack, Defense, Damage) and code 0..10; no value for a pair the
// table does not hold (a stat number outside 0..3, Damage code 10, a code outside 0..10).
bool AbilityColours(int statNumber, int code, CellColours& colours);

}  // namespace figcalc::ui
