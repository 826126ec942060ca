// Two figures' costs side by side: a kept figure to compare with and the current one, term by
// term as their breakdowns give them, with what changed (current minus kept). A window shows it
// in place of the breakdown while a figure is kept; the command line prints it for two files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cost_breakdown.h"
#include "cost_change.h"

namespace figcalc {

struct ComparedTerm {
    int summand;  // 1..42, as Summand() numbers it
    std::string name;
    // Each figure's value: 0 for a summand of zero, which its breakdown leaves out; none for a
    // figure that could not be read, which has no terms at all.
    std::optional<double> kept;
    std::optional<double> current;
    std::optional<double> difference;  // current - kept, where both are
};

struct CostComparison {
    CostBreakdown kept;
    CostBreakdown current;
    // The summands either breakdown lists, in their order of addition: a term that is zero in
    // one figure and not in the other is listed, with its 0.
    std::vector<ComparedTerm> terms;
    CostChange costChange;  // current cost minus kept cost, exact
};

CostComparison CompareCosts(CostBreakdown kept, CostBreakdown current);

// A row of the comparison as text: its name, and the kept figure's, the current figure's and
// the difference's values ("" where there is none).
struct ComparisonRow {
    std::string name;
    std::string kept;
    std::string current;
    std::string difference;

    bool operator==(const ComparisonRow&) const = default;
};

// The rows as the breakdown writes its own (BreakdownRows), three values a row: each term, then
// "Sum", "Faction" ("Veilkin × 1.33"; no difference: the total's says what it did) and "Total
// before rounding" while either figure was read, "Why the cost is 0" when either failed, and
// "Cost" last. Differences carry their sign: "+1.25", "-0.50", "0.00" for a term (the term's
// own form, two decimals), for the sum and the total too (the totals themselves are exact),
// and CostChangeText for the cost.
std::vector<ComparisonRow> ComparisonRows(const CostComparison& comparison,
                                          std::string_view decimalSeparator);

// The rows as tab-separated lines, each ending in a line feed: name, kept, current, difference.
// For the command line's two figures A and B: term, A, B, B minus A; the cost line last.
std::string ComparisonText(const std::vector<ComparisonRow>& rows);

// What the cost's tooltip says while a figure is kept: "+3.12 against the kept figure",
// "-0.5 against the kept figure", and "Same as the kept figure" for no change.
std::string AgainstKeptText(CostChange change, std::string_view decimalSeparator);

}  // namespace figcalc
