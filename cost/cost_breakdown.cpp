#include "cost_breakdown.h"

#include <array>
#include <charconv>
#include <cmath>

#include "base_terms.h"
#include "catalogues.h"
#include "figure_cost.h"
#include "reading_rule.h"

namespace figcalc {
namespace {

std::string TermName(const SummandSubject& subject) {
    if (subject.kind != SummandKind::Ability) return std::string(subject.name);
    std::string name(SpecialAbilities(subject.row)[static_cast<std::size_t>(subject.code)]);
    name.append(" (").append(StatRowName(subject.row)).append(")");
    if (!subject.rule.empty()) name.append(", ").append(subject.rule);
    return name;
}

// The first cell whose value text or code text holds a number beyond the double range.
std::string UnreadableCell(const DialNumbers& dial) {
    for (int click = 1; click <= kClickCount; ++click) {
        for (StatRow row : kStatRows) {
            const CellNumbers& cell =
                dial[static_cast<std::size_t>(row)][static_cast<std::size_t>(click - 1)];
            if (!cell.readable) {
                return std::string(StatRowName(row)) + ", click " + std::to_string(click);
            }
        }
    }
    return {};
}

// A number as to_chars wrote it, with the user's decimal separator in place of the point.
std::string WithSeparator(std::string_view written, std::string_view decimalSeparator) {
    std::string text;
    for (char c : written) {
        if (c == '.') {
            text.append(decimalSeparator);
        } else {
            text.push_back(c);
        }
    }
    return text;
}

}  // namespace

CostBreakdown BreakDown(const FigureRecord& figure) {
    DialNumbers dial;
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            const DialCell& cell = figure.Cell(row, click);
            dial[static_cast<std::size_t>(row)][static_cast<std::size_t>(click - 1)] =
                ReadCell(cell.valueText, cell.codeText);
        }
    }
    return BreakDown(dial, figure.options);
}

CostBreakdown BreakDown(const DialNumbers& dial,
                        const std::array<int, kFigureOptionCount>& options) {
    CostBreakdown breakdown;
    breakdown.faction = OptionEntryText(FigureOption::Faction,
                                        options[static_cast<std::size_t>(FigureOption::Faction)]);
    const FigureReading reading(dial, options);
    if (reading.Failed()) {
        breakdown.failure = UnreadableCell(dial) + " holds a number too large to compute with";
        return breakdown;
    }
    for (int number = 1; number <= kSummandCount; ++number) {
        const double value = Summand(reading, number);
        breakdown.sum = number == 1 ? value : breakdown.sum + value;
        const SummandSubject& subject = SubjectOf(number);
        if (subject.kind == SummandKind::Base || value != 0) {
            breakdown.terms.push_back({number, TermName(subject), value});
        }
    }
    breakdown.multiplier = FactionMultiplier(reading);
    breakdown.rawTotal = RawTotal(reading);
    breakdown.cost = FigureCost(reading);
    if (!std::isfinite(breakdown.rawTotal)) {
        breakdown.failure = "The total is not a number that can be computed with";
    } else if (!RoundToCents(breakdown.rawTotal)) {
        breakdown.failure = "The total lies beyond the largest cost that can be shown";
    }
    return breakdown;
}

// The shortest text that reads back as the same double.
std::string ExactNumberText(double value, std::string_view decimalSeparator) {
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.begin(), text.end(), value);
    return WithSeparator(
        std::string_view(text.data(), static_cast<std::size_t>(end.ptr - text.data())),
        decimalSeparator);
}

// Two decimals for what fits a fixed-point text; the exact text for the rest.
std::string TermValueText(double value, std::string_view decimalSeparator) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return ExactNumberText(value, decimalSeparator);
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.begin(), text.end(), value, std::chars_format::fixed, 2);
    std::string_view written(text.data(), static_cast<std::size_t>(end.ptr - text.data()));
    if (written == "-0.00") written = "0.00";  // a tiny negative is no debt
    return WithSeparator(written, decimalSeparator);
}

std::vector<BreakdownRow> BreakdownRows(const CostBreakdown& breakdown,
                                        std::string_view decimalSeparator) {
    std::vector<BreakdownRow> rows;
    for (const BreakdownTerm& term : breakdown.terms)
        rows.emplace_back(term.name, TermValueText(term.value, decimalSeparator));
    if (!breakdown.terms.empty()) {
        rows.emplace_back("Sum", TermValueText(breakdown.sum, decimalSeparator));
        rows.emplace_back("Faction " + std::string(breakdown.faction),
                          "\u00D7 " + ExactNumberText(breakdown.multiplier, decimalSeparator));
        rows.emplace_back("Total before rounding",
                          ExactNumberText(breakdown.rawTotal, decimalSeparator));
    }
    if (!breakdown.failure.empty()) {
        rows.emplace_back(breakdown.failure + "; the cost is therefore 0", "");
    }
    rows.emplace_back("Cost", AmountText(breakdown.cost, decimalSeparator));
    return rows;
}

std::string BreakdownText(const std::vector<BreakdownRow>& rows) {
    std::string text;
    for (const auto& [name, value] : rows)
        text.append(name).append("\t").append(value).append("\n");
    return text;
}

}  // namespace figcalc
