// What the tuning view's two tables show of a figure's worth: the dial's grid (a row for each
// stat, a column for each click; in each cell the change one up over the change one down,
// each tinted by its size) and the options (a column for each, a row for each entry of its
// list: the entry's name beside the cost it gives), with the marks of special abilities and of
// what differs from a kept figure. And the same in words, for a screen reader and a tooltip.
#pragma once

#include <QColor>
#include <functional>
#include <string_view>
#include <vector>

#include "cell_worth.h"
#include "heat_table.h"
#include "tuning_figure.h"

namespace figcalc::ui {

// The colour a special ability marks a dial cell with; invalid for one that has none.
using MarkColour = std::function<QColor(StatRow row, int code)>;

// The most entries an option's list holds: the options table's rows.
int MostOptionEntries();

// What the tables are made from: the figure read, its worth, the figure kept to compare with
// (null for none).
struct WorthShown {
    const TuningFigure& figure;
    const FigureWorth& worth;
    const TuningFigure* kept;
    std::string_view decimalSeparator;
};

// The dial's cells into `cells`, row by row (Speed to Damage), click by click. The cells are
// set in place, from `before` (the worth they were set from last, null for none): a step that
// is what it was keeps its text, and a text set again its room.
void SetDialCells(const WorthShown& shown, const FigureWorth* before, const MarkColour& markColour,
                  std::vector<HeatCell>& cells);
// The options' cells, entry by entry, each row in the window's order of the options; an option
// with fewer entries than the most has no cells below them.
void SetOptionCells(const WorthShown& shown, const FigureWorth* before,
                    std::vector<HeatCell>& cells);

// row and click as the dial numbers them (click 1..12); `option` in the window's order and the
// entry's position in its list.
CellWords DialCellWords(const WorthShown& shown, StatRow row, int click);
CellWords OptionCellWords(const WorthShown& shown, int option, int position);

}  // namespace figcalc::ui
