// Two figures compared term by term, against the two breakdowns made apart; the rows and lines
// of the comparison, and the cost's difference in words.
#include "cost_comparison.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "figure_cost.h"
#include "tuning_figures.h"

namespace figcalc {

// A row in a failure message as its four fields.
void PrintTo(const ComparisonRow& row, std::ostream* out) {
    *out << '{' << row.name << " | " << row.kept << " | " << row.current << " | " << row.difference
         << '}';
}

namespace {

using namespace testing_support;

std::optional<std::uint64_t> Bits(std::optional<double> value) {
    if (!value) return std::nullopt;
    return std::bit_cast<std::uint64_t>(*value);
}

const BreakdownTerm* Listed(const CostBreakdown& breakdown, int summand) {
    for (const BreakdownTerm& term : breakdown.terms) {
        if (term.summand == summand) return &term;
    }
    return nullptr;
}

// A figure's value of a summand in the comparison, from its own breakdown: the listed value, 0
// where the breakdown leaves it out as zero, none where the figure could not be read.
std::optional<double> FromBreakdown(const CostBreakdown& breakdown, int summand) {
    if (breakdown.terms.empty()) return std::nullopt;
    const BreakdownTerm* term = Listed(breakdown, summand);
    return term ? term->value : 0.0;
}

void ExpectComparedAsBrokenDown(const NamedFigure& kept, const NamedFigure& current) {
    SCOPED_TRACE(kept.what + " against " + current.what);
    const CostBreakdown keptBreakdown = BreakDown(kept.figure);
    const CostBreakdown currentBreakdown = BreakDown(current.figure);
    const CostComparison comparison = CompareCosts(keptBreakdown, currentBreakdown);

    std::set<int> expected;
    for (const CostBreakdown* breakdown : {&keptBreakdown, &currentBreakdown}) {
        for (const BreakdownTerm& term : breakdown->terms)
            expected.insert(term.summand);
    }
    std::vector<int> listed;
    for (const ComparedTerm& term : comparison.terms) {
        SCOPED_TRACE(term.name);
        listed.push_back(term.summand);
        const BreakdownTerm* named = Listed(keptBreakdown, term.summand);
        if (named == nullptr) named = Listed(currentBreakdown, term.summand);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(term.name, named->name);
        EXPECT_EQ(Bits(term.kept), Bits(FromBreakdown(keptBreakdown, term.summand)));
        EXPECT_EQ(Bits(term.current), Bits(FromBreakdown(currentBreakdown, term.summand)));
        if (term.kept && term.current) {
            EXPECT_EQ(Bits(term.difference), Bits(*term.current - *term.kept));
        } else {
            EXPECT_FALSE(term.difference.has_value());
        }
    }
    EXPECT_EQ(listed, std::vector<int>(expected.begin(), expected.end()));
    EXPECT_EQ(comparison.costChange,
              ChangeBetween(FigureCost(kept.figure), FigureCost(current.figure)));

    const std::vector<ComparisonRow> rows = ComparisonRows(comparison, ".");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), (ComparisonRow{"Cost", FigureCostText(kept.figure, "."),
                                          FigureCostText(current.figure, "."),
                                          CostChangeText(comparison.costChange, ".")}));
}

TEST(CostComparison, TermsAreTheTwoBreakdownsTerms) {
    const std::vector<NamedFigure> figures = WorkedFigures();
    for (const NamedFigure& kept : figures) {
        for (const NamedFigure& current : figures)
            ExpectComparedAsBrokenDown(kept, current);
    }
    const std::vector<NamedFigure> random = RandomFigures(99, 40);
    for (std::size_t k = 1; k < random.size(); ++k)
        ExpectComparedAsBrokenDown(random[k - 1], random[k]);
}

TEST(CostComparison, ListsATermZeroInOneFigure) {
    const FigureRecord kept = Figure().Values(kSpeed, "10").Value(kDamage, 1, "3");
    const FigureRecord current = Figure(kept).Code(kSpeed, 1, 3);  // Charge on click 1
    const std::vector<ComparisonRow> rows =
        ComparisonRows(CompareCosts(BreakDown(kept), BreakDown(current)), ".");
    // Charge on click 1: damage 3 + 5 = 8, and 2 x 0.7; the total 10 + 1.2 + 8 + 1.4 = 20.6 (the
    // cost) against 11.2.
    const std::vector<ComparisonRow> expected = {
        {"Speed average", "10.00", "10.00", "0.00"},
        {"Attack against Damage", "0.00", "0.00", "0.00"},
        {"Defense", "0.00", "0.00", "0.00"},
        {"Charge (Speed), damage + 5", "0.00", "8.00", "+8.00"},
        {"Charge (Speed)", "0.00", "1.40", "+1.40"},
        {"Sum", "10.00", "19.40", "+9.40"},
        {"Faction", "Amber Syndicate \u00D7 1", "Amber Syndicate \u00D7 1", ""},
        {"Total before rounding", "10", "19.4", "+9.40"},
        {"Cost", "10", "19.4", "+9.4"},
    };
    EXPECT_EQ(rows, expected);
    // And the other way round, the Charge terms are given up.
    const std::vector<ComparisonRow> back =
        ComparisonRows(CompareCosts(BreakDown(current), BreakDown(kept)), ",");
    EXPECT_EQ(back[3], (ComparisonRow{"Charge (Speed), damage + 5", "8,00", "0,00", "-8,00"}));
    EXPECT_EQ(back.back(), (ComparisonRow{"Cost", "19,4", "10", "-9,4"}));
}

TEST(CostComparison, AFigureThatCannotBeReadHasNoTerms) {
    const FigureRecord kept = Figure().Values(kSpeed, "10").Option(kFaction, 10);
    const FigureRecord current = Figure(kept).Value(kAttack, 7, "1e309");
    const std::vector<ComparisonRow> rows =
        ComparisonRows(CompareCosts(BreakDown(kept), BreakDown(current)), ".");
    const std::vector<ComparisonRow> expected = {
        {"Speed average", "10.00", "", ""},
        {"Attack against Damage", "0.00", "", ""},
        {"Defense", "0.00", "", ""},
        {"Sum", "10.00", "", ""},
        {"Faction", "Veilkin \u00D7 1.33", "", ""},
        {"Total before rounding", "13.3", "", ""},
        {"Why the cost is 0", "", "Attack, click 7 holds a number too large to compute with", ""},
        {"Cost", "13.3", "0", "-13.3"},
    };
    EXPECT_EQ(rows, expected);
    // Neither read: only why, and the costs.
    const std::vector<ComparisonRow> neither =
        ComparisonRows(CompareCosts(BreakDown(current), BreakDown(current)), ".");
    ASSERT_EQ(neither.size(), 2u);
    EXPECT_EQ(neither[1], (ComparisonRow{"Cost", "0", "0", "0"}));
}

TEST(CostComparison, FailedTotalIsShownAsTheBreakdownShowsIt) {
    // No Range: the Attack term is not a number, and so is the total; the cost is 0.
    const FigureRecord kept = Figure().Values(kSpeed, "10");
    const FigureRecord current = Figure(kept).Option(kRange, kNoSelection);
    const std::vector<ComparisonRow> rows =
        ComparisonRows(CompareCosts(BreakDown(kept), BreakDown(current)), ".");
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[1], (ComparisonRow{"Attack against Damage", "0.00", "nan", "nan"}));
    EXPECT_EQ(rows[5].name, "Total before rounding");
    EXPECT_EQ(rows[5].difference, "nan");
    EXPECT_EQ(rows[6], (ComparisonRow{"Why the cost is 0", "",
                                      "The total is not a number that can be computed with", ""}));
    EXPECT_EQ(rows[7], (ComparisonRow{"Cost", "10", "0", "-10"}));
}

TEST(CostComparison, AsTabSeparatedLines) {
    const std::vector<ComparisonRow> rows = {{"Speed average", "3.92", "4.00", "+0.08"},
                                             {"Cost", "56.66", "56.77", "+0.11"}};
    EXPECT_EQ(ComparisonText(rows),
              "Speed average\t3.92\t4.00\t+0.08\nCost\t56.66\t56.77\t+0.11\n");
    // Each row a line of four fields, in the rows' order, the cost last.
    const std::vector<ComparisonRow> computed = ComparisonRows(
        CompareCosts(BreakDown(ReadmeFigure()),
                     BreakDown(Figure(ReadmeFigure()).Value(kSpeed, 8, "4").Code(kDefense, 2, 3))),
        ".");
    std::string expected;
    for (const ComparisonRow& row : computed) {
        expected += row.name + "\t" + row.kept + "\t" + row.current + "\t" + row.difference + "\n";
    }
    EXPECT_EQ(ComparisonText(computed), expected);
    EXPECT_EQ(computed.back().name, "Cost");
}

TEST(CostComparison, DifferenceInWords) {
    const struct {
        CostAmount kept;
        CostAmount current;
        const char* separator;
        const char* expected;
    } cases[] = {
        {{566'600}, {597'800}, ".", "+3.12 against the kept figure"},
        {{566'600}, {561'600}, ".", "-0.5 against the kept figure"},
        {{566'600}, {561'600}, ",", "-0,5 against the kept figure"},
        {{566'600}, {566'600}, ".", "Same as the kept figure"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgainstKeptText(ChangeBetween(c.kept, c.current), c.separator), c.expected);
}

}  // namespace
}  // namespace figcalc
