// The fixed entries of the five option lists and the four special-ability lists. The window
// fills its drop-downs from these tables, and a list position is what the record stores, so
// the cost engine and the window always agree on what a position names.
#pragma once

#include <span>
#include <string_view>

#include "figure_record.h"

namespace figcalc {

// Entries of an option list in position order (position 0 first).
std::span<const std::string_view> OptionEntries(FigureOption option);

// A stat row's name as players read it: "Speed", "Attack", "Defense", "Damage".
std::string_view StatRowName(StatRow row);

// A row's special-ability list: "None" at position 0, so a position is the ability code.
std::span<const std::string_view> SpecialAbilities(StatRow row);

}  // namespace figcalc
