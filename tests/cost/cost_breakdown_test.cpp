#include "cost_breakdown.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>

#include "figure_builder.h"
#include "figure_cost.h"

namespace figcalc {
namespace {

using namespace testing_support;

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

struct BreakdownCase {
    const char* what;
    FigureBuilder figure;
    std::vector<std::string> abilityTerms;  // the names listed after the three base terms
};

// Named in test listings by what it shows, not by its bytes.
void PrintTo(const BreakdownCase& breakdownCase, std::ostream* out) {
    *out << breakdownCase.what;
}

class BreaksDown : public ::testing::TestWithParam<BreakdownCase> {};

// The listed terms are the engine's summands: every one that is not zero, each with the
// engine's value, and their total is the engine's raw total.
TEST_P(BreaksDown, IntoTheEnginesOwnSummands) {
    const FigureRecord& figure = GetParam().figure;
    const FigureReading reading(figure);
    ASSERT_FALSE(reading.Failed());
    const CostBreakdown breakdown = BreakDown(figure);
    EXPECT_TRUE(breakdown.failure.empty());

    ASSERT_GE(breakdown.terms.size(), 3u);
    std::vector<std::string> abilityTerms;
    std::size_t listed = 0;
    for (int number = 1; number <= kSummandCount; ++number) {
        const double value = Summand(reading, number);
        if (number > 3 && value == 0) continue;
        ASSERT_LT(listed, breakdown.terms.size()) << "summand " << number << " is missing";
        const BreakdownTerm& term = breakdown.terms[listed++];
        EXPECT_EQ(term.summand, number);
        EXPECT_EQ(Bits(term.value), Bits(value)) << term.name;
        if (number > 3) abilityTerms.push_back(term.name);
    }
    EXPECT_EQ(listed, breakdown.terms.size());
    EXPECT_EQ(breakdown.terms[0].name, "Speed average");
    EXPECT_EQ(breakdown.terms[1].name, "Attack against Damage");
    EXPECT_EQ(breakdown.terms[2].name, "Defense");
    EXPECT_EQ(abilityTerms, GetParam().abilityTerms);

    EXPECT_EQ(Bits(breakdown.rawTotal), Bits(RawTotal(reading)));
    EXPECT_EQ(Bits(breakdown.sum * breakdown.multiplier), Bits(RawTotal(reading)));
    EXPECT_EQ(breakdown.cost, FigureCost(figure));
    const auto rows = BreakdownRows(breakdown, ".");
    EXPECT_EQ(rows.back(), BreakdownRow("Cost", FigureCostText(figure, ".")));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, BreaksDown,
    ::testing::Values(
        BreakdownCase{"speed",
                      Figure()
                          .Values(kSpeed, "6")
                          .Value(kDamage, 1, "3")
                          .Code(kSpeed, 1, 3)
                          .Code(kSpeed, 2, 8),
                      {"Charge (Speed), damage + 5", "Charge (Speed)", "Quickness (Speed)"}},
        BreakdownCase{"attack",
                      Figure().Values(kAttack, "9").Values(kDamage, "2").Code(kAttack, 3, 3),
                      {"Magic Blast (Attack), attack + 0.35", "Magic Blast (Attack)",
                       "Magic Blast (Attack), attack + 0.35"}},
        BreakdownCase{"defense",
                      Figure().Values(kDefense, "17").Code(kDefense, 1, 3).Code(kDefense, 5, 10),
                      {"Dodge (Defense)", "Dodge (Defense), defense + 7",
                       "Dodge (Defense), defense - 6", "Toughness (Defense)"}},
        BreakdownCase{"damage, arc",
                      Figure()
                          .Values(kDamage, "3")
                          .Code(kDamage, 1, 4)
                          .Code(kDamage, 2, 8)
                          .Option(FigureOption::Arc, 1),
                      {"Demoralized (Damage)", "Necromancy (Damage)", "Arc bonus"}},
        BreakdownCase{"faction multiplier",
                      Figure().Values(kSpeed, "7").Values(kAttack, "8").Option(kFaction, 10),
                      {}}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ' || c == ',') c = '_';
        return name;
    });

TEST(BreakDown, ShowsTheMultiplierAndTheExactTotal) {
    const FigureRecord figure = Figure().Values(kSpeed, "7").Option(kFaction, 10);  // Veilkin
    const CostBreakdown breakdown = BreakDown(figure);
    EXPECT_EQ(breakdown.faction, "Veilkin");
    EXPECT_EQ(breakdown.multiplier, 1.33);
    const auto rows = BreakdownRows(breakdown, ",");
    const std::vector<BreakdownRow> expected = {
        {"Speed average", "7,00"},
        {"Attack against Damage", "0,00"},
        {"Defense", "0,00"},
        {"Sum", "7,00"},
        {"Faction Veilkin", "\u00D7 1,33"},
        {"Total before rounding", "9,31"},
        {"Cost", "9,31"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(BreakDown, SaysWhichCellFailed) {
    const FigureRecord figure = Figure().Values(kSpeed, "3").Value(kAttack, 5, "1e999");
    const CostBreakdown breakdown = BreakDown(figure);
    EXPECT_EQ(breakdown.cost, CostAmount{});
    EXPECT_TRUE(breakdown.terms.empty());
    const std::vector<BreakdownRow> expected = {
        {"Attack, click 5 holds a number too large to compute with; the cost is therefore 0", ""},
        {"Cost", "0"},
    };
    EXPECT_EQ(BreakdownRows(breakdown, "."), expected);
}

// From the numbers a window keeps for its cells: the first failing cell by click, then row,
// is named, and a figure that reads is broken down as from its texts.
TEST(BreakDown, FromKeptNumbersNamesTheFailingCellAsFromTexts) {
    DialNumbers dial;
    std::array<int, kFigureOptionCount> options{};
    options[static_cast<std::size_t>(FigureOption::Faction)] = 10;
    EXPECT_EQ(BreakDown(dial, options).cost, BreakDown(Figure().Option(kFaction, 10)).cost);
    dial[static_cast<std::size_t>(StatRow::Damage)][3].readable = false;
    dial[static_cast<std::size_t>(StatRow::Defense)][4].readable = false;
    const CostBreakdown breakdown = BreakDown(dial, options);
    EXPECT_EQ(breakdown.failure, "Damage, click 4 holds a number too large to compute with");
    EXPECT_EQ(breakdown.faction, "Veilkin");
    EXPECT_TRUE(breakdown.terms.empty());
}

TEST(BreakDown, SaysWhenTheTotalIsBeyondACost) {
    const FigureRecord figure = Figure().Value(kSpeed, 1, "1e300").Value(kSpeed, 2, "1e20");
    const CostBreakdown breakdown = BreakDown(figure);
    EXPECT_EQ(breakdown.cost, CostAmount{});
    EXPECT_EQ(breakdown.failure, "The total lies beyond the largest cost that can be shown");
    EXPECT_EQ(BreakdownRows(breakdown, ".")[0],
              BreakdownRow("Speed average", "8.333333333333334e+298"));
}

}  // namespace
}  // namespace figcalc
