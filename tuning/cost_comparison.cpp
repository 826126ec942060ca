#include "cost_comparison.h"

#include <algorithm>
#include <utility>

namespace figcalc {
namespace {

// A breakdown lists the three base terms whenever its figure was read, and nothing when not.
bool WasRead(const CostBreakdown& breakdown) {
    return !breakdown.terms.empty();
}

std::optional<double> ValueOf(const CostBreakdown& breakdown, int summand) {
    if (!WasRead(breakdown)) return std::nullopt;
    const auto term =
        std::find_if(breakdown.terms.begin(), breakdown.terms.end(),
                     [summand](const BreakdownTerm& t) { return t.summand == summand; });
    return term == breakdown.terms.end() ? 0.0 : term->value;
}

// A difference with its sign in front whenever it shows a digit other than 0 (or is infinite);
// one that shows as zero has none, as "-0" from subtracting a zero of each sign.
std::string Signed(std::string text) {
    const bool negative = text.front() == '-';
    if (negative) text.erase(text.begin());
    const bool shown = text == "inf" || std::any_of(text.begin(), text.end(),
                                                    [](char c) { return c >= '1' && c <= '9'; });
    if (shown) text.insert(text.begin(), negative ? '-' : '+');
    return text;
}

std::string TermText(std::optional<double> value, std::string_view decimalSeparator) {
    return value ? TermValueText(*value, decimalSeparator) : std::string();
}

std::string DifferenceText(std::optional<double> value, std::string_view decimalSeparator) {
    return value ? Signed(TermValueText(*value, decimalSeparator)) : std::string();
}

// A number of the breakdown, where its figure was read.
std::optional<double> Field(const CostBreakdown& breakdown, double CostBreakdown::*field) {
    if (!WasRead(breakdown)) return std::nullopt;
    return breakdown.*field;
}

std::optional<double> Subtracted(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return std::nullopt;
    return *a - *b;
}

std::string ExactText(std::optional<double> value, std::string_view decimalSeparator) {
    return value ? ExactNumberText(*value, decimalSeparator) : std::string();
}

std::string FactionText(const CostBreakdown& breakdown, std::string_view decimalSeparator) {
    if (!WasRead(breakdown)) return {};
    return std::string(breakdown.faction)
        .append(" \u00D7 ")
        .append(ExactNumberText(breakdown.multiplier, decimalSeparator));
}

}  // namespace

CostComparison CompareCosts(CostBreakdown kept, CostBreakdown current) {
    CostComparison comparison;
    // The summands either lists, merged in their order: both lists are in that order.
    std::vector<const BreakdownTerm*> listed;
    for (const CostBreakdown* breakdown : {&kept, &current}) {
        for (const BreakdownTerm& term : breakdown->terms)
            listed.push_back(&term);
    }
    std::stable_sort(
        listed.begin(), listed.end(),
        [](const BreakdownTerm* a, const BreakdownTerm* b) { return a->summand < b->summand; });
    for (const BreakdownTerm* term : listed) {
        if (!comparison.terms.empty() && comparison.terms.back().summand == term->summand) continue;
        ComparedTerm compared{term->summand, term->name, ValueOf(kept, term->summand),
                              ValueOf(current, term->summand), std::nullopt};
        compared.difference = Subtracted(compared.current, compared.kept);
        comparison.terms.push_back(std::move(compared));
    }
    comparison.costChange = ChangeBetween(kept.cost, current.cost);
    comparison.kept = std::move(kept);
    comparison.current = std::move(current);
    return comparison;
}

std::vector<ComparisonRow> ComparisonRows(const CostComparison& comparison,
                                          std::string_view decimalSeparator) {
    const CostBreakdown& kept = comparison.kept;
    const CostBreakdown& current = comparison.current;
    std::vector<ComparisonRow> rows;
    for (const ComparedTerm& term : comparison.terms) {
        rows.push_back({term.name, TermText(term.kept, decimalSeparator),
                        TermText(term.current, decimalSeparator),
                        DifferenceText(term.difference, decimalSeparator)});
    }
    if (WasRead(kept) || WasRead(current)) {
        const std::optional<double> keptSum = Field(kept, &CostBreakdown::sum);
        const std::optional<double> currentSum = Field(current, &CostBreakdown::sum);
        rows.push_back({"Sum", TermText(keptSum, decimalSeparator),
                        TermText(currentSum, decimalSeparator),
                        DifferenceText(Subtracted(currentSum, keptSum), decimalSeparator)});
        rows.push_back({"Faction", FactionText(kept, decimalSeparator),
                        FactionText(current, decimalSeparator), ""});
        // The totals exactly, their difference to two decimals: the subtraction's own rounding
        // would show in an exact text (19.4 - 10 is 9.399999999999999).
        const std::optional<double> keptTotal = Field(kept, &CostBreakdown::rawTotal);
        const std::optional<double> currentTotal = Field(current, &CostBreakdown::rawTotal);
        rows.push_back({"Total before rounding", ExactText(keptTotal, decimalSeparator),
                        ExactText(currentTotal, decimalSeparator),
                        DifferenceText(Subtracted(currentTotal, keptTotal), decimalSeparator)});
    }
    if (!kept.failure.empty() || !current.failure.empty())
        rows.push_back({"Why the cost is 0", kept.failure, current.failure, ""});
    rows.push_back({"Cost", AmountText(kept.cost, decimalSeparator),
                    AmountText(current.cost, decimalSeparator),
                    CostChangeText(comparison.costChange, decimalSeparator)});
    return rows;
}

std::string ComparisonText(const std::vector<ComparisonRow>& rows) {
    std::string text;
    for (const ComparisonRow& row : rows) {
        text.append(row.name).append("\t").append(row.kept).append("\t");
        text.append(row.current).append("\t").append(row.difference).append("\n");
    }
    return text;
}

std::string AgainstKeptText(CostChange change, std::string_view decimalSeparator) {
    if (change.IsZero()) return "Same as the kept figure";
    return CostChangeText(change, decimalSeparator).append(" against the kept figure");
}

}  // namespace figcalc
