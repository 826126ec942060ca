// A figure as the tuning reads it, and the pricing of that figure with one change made to it.
//
// Tuning prices hundreds or thousands of figures that each differ from one figure in a single
// cell or option. Reading every cell's text again for each of them would make a long pasted
// text cost its length thousands of times, so each cell is read once into a TuningCell, and
// every changed figure is priced from those numbers through the engine's own reading path
// (FigureReading from DialNumbers, as the window prices): the same summands, the same order,
// the same rounding, no estimate.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cost_amount.h"
#include "figure_reading.h"
#include "figure_record.h"

namespace figcalc {

// Whether a value text is a plain number: 1 to 15 ASCII digits and nothing else (leading zeros
// allowed). Such a text reads as a whole number exactly, so one up and one down are exact too;
// anything else (a blank, a sign, a point, an exponent, an empty text) is not stepped.
bool IsPlainNumber(std::string_view valueText);
// The same for the UTF-16 text a window holds.
bool IsPlainNumber(std::u16string_view valueText);

// One cell as the tuning reads it.
struct TuningCell {
    std::optional<double> value;  // the value text read; none when beyond the double range
    std::optional<double> code;   // the code text read, likewise
    bool plain = false;           // the value text is a plain number, whose value `value` holds

    // What the engine reads of the cell.
    CellNumbers Numbers() const { return {value.value_or(0), code.value_or(0), value && code}; }
    // The plain number's whole value (only for a plain cell).
    std::uint64_t PlainValue() const { return static_cast<std::uint64_t>(*value); }
};

// Reads a cell's texts.
TuningCell ReadTuningCell(std::string_view valueText, std::string_view codeText);
// The same from a value text read beforehand (a window reads its cells as they change), and
// whether that text is a plain number.
TuningCell ReadTuningCell(std::optional<double> value, bool plain, std::string_view codeText);

struct TuningFigure {
    std::array<std::array<TuningCell, kClickCount>, kStatRowCount> dial;
    std::array<int, kFigureOptionCount> options{};

    // click is 1..12.
    TuningCell& Cell(StatRow row, int click) { return dial[static_cast<int>(row)][click - 1]; }
    const TuningCell& Cell(StatRow row, int click) const {
        return dial[static_cast<int>(row)][click - 1];
    }
};

TuningFigure ReadTuningFigure(const FigureRecord& figure);

// The options in the order the window and figure texts show them.
inline constexpr std::array<FigureOption, kFigureOptionCount> kOptionsInWindowOrder = {
    FigureOption::Faction, FigureOption::Range, FigureOption::Cavalry, FigureOption::Arrows,
    FigureOption::Arc};

// "Faction", "Range", "Cavalry", "Arrows", "Arc".
std::string_view OptionName(FigureOption option);

// The ability a read code names in the row's list: its position, or 0 (no ability) for a code
// that names none (unread, a fraction, beyond the list). The engine prices such a code as no
// ability, and a figure text writes it as "None".
int ListedAbilityCode(StatRow row, std::optional<double> code);

// The cost of the figure, and of the figure with one cell's value, one cell's ability or one
// option changed, each priced by the engine from the cells' numbers. One pricer serves one
// figure; the change is made on a working copy and undone after pricing.
class ChangePricer {
  public:
    explicit ChangePricer(const TuningFigure& figure);

    CostAmount Current() const { return current_; }
    // The cell's value text becomes a number that reads as `value`.
    CostAmount WithValue(StatRow row, int click, double value);
    // The cell's code text becomes `code`, which always reads.
    CostAmount WithCode(StatRow row, int click, int code);
    CostAmount WithOption(FigureOption option, int position);

  private:
    // The figure as it stands now: from the kept reading where there is one.
    CostAmount Price() const;
    // From a reading made afresh of `dial_` and the options.
    CostAmount PriceAfresh() const;
    CostAmount WithCell(StatRow row, int click, const CellNumbers& changed);

    // The figure, and its cells as the engine reads them; an option or a cell of `dial_` is
    // changed only while one change is priced.
    TuningFigure figure_;
    DialNumbers dial_;
    // The engine's reading of the figure, changed in place for each change priced and changed
    // back (a fresh reading was 40 % of the pricing of a change); read afresh instead where
    // the figure or the change does not read.
    std::optional<FigureReading> reading_;
    CostAmount current_;
};

}  // namespace figcalc
