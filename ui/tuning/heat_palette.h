// The colours the tuning view tints a change of the cost with: a diverging blue-orange table,
// blue where the cost falls and orange where it rises, each deeper as the change grows. Blue
// against orange stays apart for the common colour-vision deficiencies (red-green of either
// kind, and blue-yellow), where red against green would not; the numbers are always written
// beside the colour, so that the colour is never the only carrier.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

#include "cost_change.h"

namespace figcalc::ui {

// -4 (the cost falls the most) to 4 (it rises the most); 0 is no change.
inline constexpr int kHeatSteps = 4;

struct HeatColours {
    QColor back;
    QColor fore;  // black or white, whichever reads better on `back`
};

// A change's step: its size against fixed bounds (below), its sign for the side. Bounds that
// do not follow the figure keep a colour meaning the same size on every figure and keep the
// tint of an unchanged cell from moving when another cell's change grows.
int HeatLevel(CostChange change);

HeatColours HeatColoursOf(int level);

// The bounds between the steps of one side, in ten-thousandths of a point: a change smaller
// than the first is the palest, one of the last or more the deepest.
inline constexpr std::array<std::uint64_t, kHeatSteps - 1> kHeatBounds = {2'500, 10'000, 40'000};

// What the colours mean, in words, with the bounds written with `decimalSeparator`: for the
// legend and for a screen reader, which sees no colour.
QString HeatMeaning(std::string_view decimalSeparator);
// The same in short ("blue where the cost falls, orange where it rises"), for a table's name:
// a reader names the table as the focus enters one of its cells, and says no description.
QString HeatGist();

}  // namespace figcalc::ui
