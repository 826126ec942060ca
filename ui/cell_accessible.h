// What a screen reader sees of a dial cell: an editable text whose text, cursor and selection
// it can read and set, as it can those of any line edit.
#pragma once

namespace figcalc::ui {

// Makes every dial cell answer screen readers; once is enough, later calls do nothing.
void InstallCellAccessibility();

}  // namespace figcalc::ui
