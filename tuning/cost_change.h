// The change between two costs, exact to the ten-thousandth as the costs are, and its text; and
// a cost typed as a target, read as an amount.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cost_amount.h"

namespace figcalc {

// `to` minus `from`. Its size is held apart from its sign: two costs can lie further apart than
// the largest amount (a cost near the top of the range and one near the bottom).
struct CostChange {
    bool negative = false;             // never set for a change of 0
    std::uint64_t tenThousandths = 0;  // the size

    bool IsZero() const { return tenThousandths == 0; }
    // The change as a double, for drawing (a tint, a bar's length); the exact change is the
    // fields above.
    double Approximately() const;

    bool operator==(const CostChange&) const = default;
};

CostChange ChangeBetween(CostAmount from, CostAmount to);

// How far apart two amounts are, in ten-thousandths: the size of their change.
std::uint64_t Distance(CostAmount a, CostAmount b);

// The change written as the cost is written (AmountText: the shortest decimal, the fraction
// after the given separator only when there is one), with its sign always in front: "+0.84",
// "-0.79", "+2". A change of 0 is "0", unsigned, as a cost of 0 is written.
std::string CostChangeText(CostChange change, std::string_view decimalSeparator);

// A cost as a person types it for a target: blanks around it, an optional "+" or "-", digits
// with at most one decimal separator (the given one; "." in the engine and the command line),
// at least one digit. Decimals past the cent round to the nearest cent, halves away from zero,
// as computed costs are rounded. No value for anything else or for a cost beyond the amount's
// range.
std::optional<CostAmount> ReadCostAmount(std::string_view text, std::string_view decimalSeparator);

}  // namespace figcalc
