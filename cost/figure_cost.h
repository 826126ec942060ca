// The figure cost: 42 summands added in a fixed order, times the faction multiplier, rounded.
#pragma once

#include <string>
#include <string_view>

#include "cost_amount.h"
#include "figure_reading.h"
#include "figure_record.h"

namespace figcalc {

inline constexpr int kSummandCount = 42;

// Summand number n (1..42) of the sum, in the order of addition.
double Summand(const FigureReading& figure, int number);

// What a summand prices: one of the three base terms, an ability of one row (most of them a
// count term), or an arc bonus.
enum class SummandKind { Base, Ability, ArcBonus };
struct SummandSubject {
    SummandKind kind;
    std::string_view name;  // a base term's or arc bonus's name
    StatRow row;            // an ability's row and code
    int code;
    // How an ability term with a rule of its own reads the dial ("damage + 5"); empty for a
    // count term and where the ability has only the one term.
    std::string_view rule;
};
const SummandSubject& SubjectOf(int number);

// The sum of the 42 summands, left to right, times FactionMultiplier; not rounded.
double RawTotal(const FigureReading& figure);

// The cost of the figure as it is now, rounded to cents; 0 when any step fails.
CostAmount FigureCost(const FigureRecord& figure);
CostAmount FigureCost(const FigureReading& reading);

// AmountText(FigureCost(figure)): what the cost display shows.
std::string FigureCostText(const FigureRecord& figure, std::string_view decimalSeparator);

}  // namespace figcalc
