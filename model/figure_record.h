// The figure being priced: its combat dial and its five option selections, as the texts and
// list positions the window holds, and the texts of its option entries.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace figcalc {

// The four stat rows of the dial, top to bottom. The numeric value of each is the row's
// stat number (0..3), which also indexes every per-row table.
enum class StatRow { Speed = 0, Attack = 1, Defense = 2, Damage = 3 };
inline constexpr int kStatRowCount = 4;
inline constexpr std::array<StatRow, kStatRowCount> kStatRows = {StatRow::Speed, StatRow::Attack,
                                                                 StatRow::Defense, StatRow::Damage};

// Clicks are numbered 1..12 in everything that reads or prices the dial.
inline constexpr int kClickCount = 12;

// The five figure options; the numeric value indexes FigureRecord::options.
enum class FigureOption { Faction = 0, Cavalry = 1, Arrows = 2, Arc = 3, Range = 4 };
inline constexpr int kFigureOptionCount = 5;

// A list position meaning "nothing selected"; only seen before the first reset.
inline constexpr int kNoSelection = -1;

// One cell of the dial: the text it shows, and its ability code as decimal text.
struct DialCell {
    std::string valueText = "0";
    std::string codeText = "0";

    bool operator==(const DialCell&) const = default;
};

struct FigureRecord {
    // Each cell starts as "0"/"0" by its own initialisers. (No "{}" here: clang 14, which
    // builds the fuzzers, crashes on value-initialising these nested arrays.)
    std::array<std::array<DialCell, kClickCount>, kStatRowCount> dial;
    std::array<int, kFigureOptionCount> options{kNoSelection, kNoSelection, kNoSelection,
                                                kNoSelection, kNoSelection};

    // click is 1..12.
    DialCell& Cell(StatRow row, int click) { return dial[static_cast<int>(row)][click - 1]; }
    const DialCell& Cell(StatRow row, int click) const {
        return dial[static_cast<int>(row)][click - 1];
    }
    int& Option(FigureOption option) { return options[static_cast<int>(option)]; }
    int Option(FigureOption option) const { return options[static_cast<int>(option)]; }

    bool operator==(const FigureRecord&) const = default;
};

// The record as the first reset leaves it: every option at position 0, every cell "0"/"0".
FigureRecord StartFigure();

// The record is read by the cost engine through one snapshot of its numbers (FigureReading),
// and its options' entries through the text below.

// The text of the option's entry at `position`; empty for no selection or no such entry.
std::string_view OptionEntryText(FigureOption option, int position);

}  // namespace figcalc
