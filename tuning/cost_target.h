// A cost to aim for: every single change of a figure, each priced by the engine, and those that
// bring its cost nearest a target, nearest first.
//
// The changes tried, in this order (the order that settles ties, below):
//   - for each cell of the dial, row by row (Speed to Damage) and click by click (1 to 12):
//     - when its value text is a plain number v (IsPlainNumber): the value to every whole
//       number of 0 to 99 and of v - 20 to v + 20 (not below 0) other than v, nearest to v
//       first and of two as near the lower first (v - 1, v + 1, v - 2, ...);
//     - its ability to each other entry of the row's list, by code ("None", code 0, unmarks);
//       a cell whose code names no listed ability counts as unmarked;
//   - for each option in the window's order (Faction, Range, Cavalry, Arrows, Arc), each other
//     entry of its list, in list order.
// A change that leaves the cost as it is brings nothing and is not listed. The others are
// listed by their distance from the target; of two as far, the lower cost first (a player
// aiming at a budget would rather stay below it); of two that give the same cost, the one
// tried first. That is a total order, so the list never depends on how it was sorted.
//
// A full figure tries about 5,300 changes (48 cells of 99 values and up to 10 abilities, and
// 23 option entries); the list keeps the nearest `limit` of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cost_amount.h"
#include "figure_record.h"
#include "tuning_figure.h"

namespace figcalc {

// As many as a list beside the dial shows at once, without scrolling far.
inline constexpr std::size_t kDefaultSuggestionLimit = 20;

// The lowest and highest value a cell's value is tried at, besides v - 20 to v + 20.
inline constexpr std::uint64_t kLowestTriedValue = 0;
inline constexpr std::uint64_t kHighestTriedValue = 99;
inline constexpr std::uint64_t kTriedValueReach = 20;

enum class ChangeKind : std::uint8_t { Value, Ability, Option };

// One change of a figure: enough to make it, and to say what it was.
struct FigureChange {
    ChangeKind kind = ChangeKind::Value;
    StatRow row = StatRow::Speed;                 // a Value or Ability change: the cell
    int click = 1;                                // 1..12
    FigureOption option = FigureOption::Faction;  // an Option change
    // A Value change: the whole values (the new value text is `to` in decimal digits). An
    // Ability change: the codes, positions in the row's list. An Option change: the list
    // positions (`from` may be kNoSelection).
    std::int64_t from = 0;
    std::int64_t to = 0;

    bool operator==(const FigureChange&) const = default;
};

// The cell's new value text of a Value change, the new code text of an Ability change.
std::string NewCellText(const FigureChange& change);

// Makes the change in the record (the window makes it through its own widgets instead).
void ApplyChange(const FigureChange& change, FigureRecord& figure);

// "Attack, click 3: 10 -> 8", "Speed, click 1: Charge -> None", "Faction: Veilkin -> Duskmere";
// an option with nothing selected is "(none)".
std::string ChangeText(const FigureChange& change);

struct Suggestion {
    FigureChange change;
    CostAmount cost;  // of the figure with the change made, as the engine prices it
};

// "Attack, click 3: 10 -> 8 gives 50.12": the change, and its cost as the cost display shows it.
std::string SuggestionText(const Suggestion& suggestion, std::string_view decimalSeparator);

// The nearest `limit` single changes to `target`, nearest first (the order above).
std::vector<Suggestion> SuggestChanges(const TuningFigure& figure, CostAmount target,
                                       std::size_t limit = kDefaultSuggestionLimit);

}  // namespace figcalc
