// Where a figure's cost comes from, term by term: the engine's own summands in their order of
// addition, their sum, the faction multiplier, the total before rounding and the cost. Made
// when someone asks to see it, never on a keystroke.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cost_amount.h"
#include "figure_reading.h"
#include "figure_record.h"

namespace figcalc {

struct BreakdownTerm {
    int summand;       // 1..42, as Summand() numbers it
    std::string name;  // as a player knows it: "Speed average", "Charge (Speed)"
    double value;
};

struct CostBreakdown {
    // The three base terms always, then every ability summand and arc bonus that is not zero.
    std::vector<BreakdownTerm> terms;
    double sum = 0;  // of all 42 summands, left to right
    std::string_view faction;
    double multiplier = 1;
    double rawTotal = 0;  // RawTotal: the sum times the multiplier
    CostAmount cost;      // FigureCost
    // Why the cost is 0 though the figure was priced: empty when nothing failed.
    std::string failure;
};

CostBreakdown BreakDown(const FigureRecord& figure);
// The same from the cells' numbers, read beforehand, and the option positions: no cell text is
// read again, however long, and a failing cell is named from its numbers.
CostBreakdown BreakDown(const DialNumbers& dial,
                        const std::array<int, kFigureOptionCount>& options);

// The breakdown as rows of a name and a value, each value as text with the given decimal
// separator: terms and their sum to two decimals, the total before rounding exactly (the
// shortest text that reads back as the same double), the cost as the cost display shows it.
using BreakdownRow = std::pair<std::string, std::string>;
std::vector<BreakdownRow> BreakdownRows(const CostBreakdown& breakdown,
                                        std::string_view decimalSeparator);

// How those rows write a number, for tables that set breakdowns side by side: a term to two
// decimals (the exact text where that has no fixed-point form, and never "-0.00"), and a
// number exactly, as the shortest text that reads back as the same double.
std::string TermValueText(double value, std::string_view decimalSeparator);
std::string ExactNumberText(double value, std::string_view decimalSeparator);

// The rows as plain text, one line each: the name, a tab, the value, a line feed. What Copy
// Breakdown puts on the clipboard and the command line prints, so a spreadsheet takes it as
// two columns.
std::string BreakdownText(const std::vector<BreakdownRow>& rows);

}  // namespace figcalc
