// The figure cost as a fixed-point amount, its rounding from a raw double total, and its text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace figcalc {

// A signed count of ten-thousandths: -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
// A computed cost never has more than two non-zero decimals.
struct CostAmount {
    std::int64_t tenThousandths = 0;

    bool operator==(const CostAmount&) const = default;
};

// Rounds a raw total to cents the way the pricing formula does: the total written with 15
// significant digits (correctly rounded), that decimal rounded at the second place after the
// point with halves away from zero. No value when the total is not finite or the rounded
// amount lies outside the amount's range.
std::optional<CostAmount> RoundToCents(double rawTotal);

// The shortest decimal text: "-" for negatives, no grouping, the fraction (after the given
// separator) only when there is one and without trailing zeros; zero is "0", never signed.
std::string AmountText(CostAmount amount, std::string_view decimalSeparator);

// The same text for an amount's size alone, in ten-thousandths and without a sign: the size of
// a difference of two amounts, which may pass the amount's own range.
std::string AmountMagnitudeText(std::uint64_t tenThousandths, std::string_view decimalSeparator);

}  // namespace figcalc
