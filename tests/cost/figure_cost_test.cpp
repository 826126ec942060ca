// Whole figures priced end to end: the cost as the window shows it, and every way to fail.
#include "figure_cost.h"

#include <gtest/gtest.h>

#include <string>

#include "figure_builder.h"

namespace figcalc {
namespace {

using testing_support::Figure;
using testing_support::FigureBuilder;
using testing_support::kAttack;
using testing_support::kDamage;
using testing_support::kDefense;
using testing_support::kFaction;
using testing_support::kRange;
using testing_support::kSpeed;

struct CostCase {
    const char* what;
    FigureBuilder figure;
    const char* expected;
};

void ExpectCosts(const CostCase& c) {
    EXPECT_EQ(FigureCostText(c.figure, "."), c.expected) << c.what;
}

// Speed values summing to `total`, spread over the clicks.
FigureBuilder SpeedSum(int total) {
    FigureBuilder figure = Figure();
    for (int click = 1; click <= kClickCount; ++click) {
        const int share = total / kClickCount + (click <= total % kClickCount ? 1 : 0);
        figure.Value(kSpeed, click, std::to_string(share));
    }
    return figure;
}

TEST(FigureCost, WorkedFigures) {
    const CostCase cases[] = {
        {"start figure", Figure(), "0"},
        {"Speed 10", Figure().Values(kSpeed, "10"), "10"},
        {"Speed 10, Maw Brood", Figure().Values(kSpeed, "10").Option(kFaction, 6), "9.2"},
        {"Speed 10, Veilkin", Figure().Values(kSpeed, "10").Option(kFaction, 10), "13.3"},
        {"Defense 17", Figure().Values(kDefense, "17"), "24"},
        {"Attack 9, Damage 3", Figure().Value(kAttack, 1, "9").Value(kDamage, 1, "3"), "1.8"},
        {"Attack 9, Damage 3, 14 inches",
         Figure().Value(kAttack, 1, "9").Value(kDamage, 1, "3").Option(kRange, 6), "4.91"},
        {"Attack 9, Damage 3 with Battle Fury",
         Figure().Value(kAttack, 1, "9").Value(kDamage, 1, "3").Code(kDamage, 1, 1), "2.16"},
        {"Battle Fury on click 1",
         Figure().Value(kAttack, 1, "10").Value(kDamage, 1, "5").Code(kDamage, 1, 1), "4"},
        {"Battle Fury on click 2",
         Figure().Value(kAttack, 2, "10").Value(kDamage, 2, "5").Code(kDamage, 2, 1), "2.67"},
        {"Berserk on click 2",
         Figure().Value(kAttack, 2, "10").Value(kDamage, 2, "5").Code(kDamage, 2, 2), "4"},
        {"270 degrees with cavalry",
         Figure().Option(FigureOption::Arc, 2).Option(FigureOption::Cavalry, 1), "3"},
        {"180 degrees without cavalry", Figure().Option(FigureOption::Arc, 1), "3"},
        {"180 degrees with cavalry",
         Figure().Option(FigureOption::Arc, 1).Option(FigureOption::Cavalry, 1), "0"},
        {"exact half: 12.5 x 1.33", SpeedSum(150).Option(kFaction, 10), "16.63"},
        {"just below half: 6.5 x 1.33", SpeedSum(78).Option(kFaction, 10), "8.65"},
        {"Demoralized on click 1", Figure().Code(kDamage, 1, 4), "-2.4"},
        {"Demoralized on click 2", Figure().Code(kDamage, 2, 4), "-1.2"},
        {"Charge on click 1", Figure().Code(kSpeed, 1, 3).Value(kDamage, 1, "3"), "9.4"},
        {"Magic Blast on click 2, empty Attack", Figure().Code(kAttack, 2, 3).Value(kAttack, 2, ""),
         "2.85"},
        {"Dodge on click 1, Defense 17", Figure().Code(kDefense, 1, 3).Value(kDefense, 1, "17"),
         "36.5"},  // 17 / 8.5 + 34.5
        {"Dodge on click 2, Defense 2", Figure().Code(kDefense, 2, 3).Value(kDefense, 2, "2"),
         "6.24"},  // 2 / 8.5 + 6
        {"an empty cell reads 0", Figure().Value(kSpeed, 3, "").Values(kDefense, "17"), "24"},
        {"slightly negative rounds to an unsigned 0",
         Figure().Code(kDamage, 2, 4).Value(kSpeed, 1, "14.39"), "0"},  // -1.2 + 1.19917
        {"Maw Brood on a negative total", Figure().Code(kDamage, 1, 4).Option(kFaction, 6),
         "-2.21"},  // -2.4 x 0.92 = -2.208
    };
    for (const CostCase& c : cases)
        ExpectCosts(c);
}

TEST(FigureCost, EveryFailureCostsZero) {
    const CostCase cases[] = {
        {"a value beyond the double range",
         Figure().Values(kSpeed, "10").Value(kAttack, 7, "1e309"), "0"},
        {"a code text beyond the double range",
         Figure().Values(kSpeed, "10").CodeText(kDefense, 3, std::string(400, '9')), "0"},
        {"no Range selected", Figure().Values(kSpeed, "10").Option(kRange, -1), "0"},
        {"no Range selected and no attack at all", Figure().Option(kRange, -1), "0"},
        {"a total past the amount's range", Figure().Value(kSpeed, 1, std::string(17, '9')), "0"},
        {"an overflowing sum", Figure().Values(kSpeed, "1e308"), "0"},
        {"an overflowing product",
         Figure().Value(kDamage, 1, "1.6e308").Code(kDamage, 1, 1).Value(kAttack, 1, "1"), "0"},
        {"an overflow times zero",
         Figure().Value(kDamage, 1, "1.6e308").Code(kDamage, 1, 1).Values(kSpeed, "10"), "0"},
        {"a sum of opposite infinities",
         Figure().Values(kSpeed, "1e308").Values(kDefense, "-1e308"), "0"},
        {"a finite sum overflowed by the faction multiplier",
         Figure()
             .Code(kSpeed, 1, 3)
             .Value(kDamage, 1, "1.4e308")
             .Code(kDamage, 1, 2)
             .Option(kFaction, 10),
         "0"},
    };
    for (const CostCase& c : cases)
        ExpectCosts(c);
    // The largest cost that still fits is shown in full.
    EXPECT_EQ(FigureCostText(Figure().Value(kSpeed, 1, "11068046444225724"), "."),
              "922337203685477");
}

TEST(FigureCost, AddsTheSummandsLeftToRight) {
    // Summand 1 is 10^15, summand 2 is 1.8 and summand 3 is -10^15. Added in order, 10^15 + 1.8
    // rounds to 10^15 + 1.75 (doubles there are 0.125 apart), leaving 1.75; any order that
    // cancels the large terms first leaves 1.8.
    const FigureRecord figure = Figure()
                                    .Value(kSpeed, 1, "12000000000000000")
                                    .Value(kAttack, 1, "9")
                                    .Value(kDamage, 1, "3")
                                    .Value(kDefense, 1, "-8500000000000000");
    EXPECT_EQ(FigureCostText(figure, "."), "1.75");
}

TEST(FigureCost, TextUsesTheCallersSeparator) {
    EXPECT_EQ(FigureCostText(Figure().Values(kSpeed, "10").Option(kFaction, 6), ","), "9,2");
}

}  // namespace
}  // namespace figcalc
