// What each cell and option of a figure is worth: for every cell of the dial, the exact change
// of the cost if its value went one up and one down, and for every option the cost of each of
// its other entries. Each is the difference of two costs the engine computed, exact to the
// cent. A window draws it as a grid; the command line prints it as tab-separated lines.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cost_amount.h"
#include "cost_change.h"
#include "tuning_figure.h"

namespace figcalc {

// The figure with one change: its cost, and that cost against the figure's own.
struct CostStep {
    CostAmount cost;
    CostChange change;

    bool operator==(const CostStep&) const = default;
};

struct CellWorth {
    // None when the cell's value text is not a plain number (IsPlainNumber), which is not
    // stepped; the down step also at value 0, which has none.
    std::optional<CostStep> up;
    std::optional<CostStep> down;
};

struct EntryWorth {
    int position;  // in the option's list
    CostStep step;
};

struct OptionWorth {
    FigureOption option;
    int selected;                    // the figure's position (kNoSelection when none)
    std::vector<EntryWorth> others;  // every other entry, in list order
};

struct FigureWorth {
    CostAmount cost;  // the figure's own
    std::array<std::array<CellWorth, kClickCount>, kStatRowCount> cells;
    std::array<OptionWorth, kFigureOptionCount> options;  // in kOptionsInWindowOrder

    const CellWorth& Cell(StatRow row, int click) const {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(click - 1)];
    }
};

FigureWorth WorthOf(const TuningFigure& figure);

// A cell's worth as its grid cell shows it: "+0.84 / -0.79" (each change as CostChangeText
// writes it, so no change is "0": "+0.08 / 0"), only the up change where there is no down
// ("+0.84" at value 0), and "" for a cell that is not stepped.
std::string CellWorthText(const CellWorth& worth, std::string_view decimalSeparator);

// The worth as tab-separated lines, each ending in a line feed, for the command line:
//   Click<TAB>1 up<TAB>1 down<TAB>2 up ... <TAB>12 down
//   Speed<TAB>(per click the up change and the down change, an empty field for each missing)
//   Attack, Defense, Damage: the same
//   Faction<TAB>(per other entry its name and the cost it gives)
//   Range, Cavalry, Arrows, Arc: the same
//   Figure Cost<TAB>(the figure's own cost)
// Changes are written as CostChangeText writes them, costs as the cost display shows them.
std::string WorthText(const FigureWorth& worth, std::string_view decimalSeparator);

}  // namespace figcalc
