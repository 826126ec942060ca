#include "figure_record.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "record_reads.h"

namespace figcalc {
namespace {

using testing_support::CellValue;
using testing_support::OptionPosition;
using testing_support::OptionText;
using testing_support::WeightedAbilityCount;

FigureRecord WithCodes(StatRow row, std::initializer_list<int> clicks, const std::string& code) {
    FigureRecord figure = StartFigure();
    for (int click : clicks)
        figure.Cell(row, click).codeText = code;
    return figure;
}

TEST(FigureRecord, StartsUnselectedAndResetsToFirstEntries) {
    const FigureRecord created;
    for (int position : created.options)
        EXPECT_EQ(position, kNoSelection);
    const FigureRecord start = StartFigure();
    for (int position : start.options)
        EXPECT_EQ(position, 0);
    for (const auto& row : start.dial) {
        for (const DialCell& cell : row)
            EXPECT_EQ(cell, (DialCell{"0", "0"}));
    }
}

TEST(FigureRecord, CellsAreAddressedByRowAndClick) {
    FigureRecord figure = StartFigure();
    figure.Cell(StatRow::Defense, 12).valueText = "17";
    EXPECT_EQ(figure.dial[2][11].valueText, "17");
    EXPECT_EQ(CellValue(figure, StatRow::Defense, 12), 17.0);
    EXPECT_EQ(CellValue(figure, StatRow::Damage, 12), 0.0);
    figure.Cell(StatRow::Speed, 1).valueText = "";
    EXPECT_EQ(CellValue(figure, StatRow::Speed, 1), 0.0);
    figure.Cell(StatRow::Speed, 1).valueText = "1e400";
    EXPECT_FALSE(CellValue(figure, StatRow::Speed, 1).has_value());
}

struct CountCase {
    std::initializer_list<int> clicks;
    double expected;
};

TEST(WeightedAbilityCount, CountsClickOneTwice) {
    const CountCase cases[] = {
        {{}, 0},
        {{1}, 2},
        {{2}, 1},
        {{12}, 1},
        {{1, 12}, 3},
        {{2, 3, 4}, 3},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13},
    };
    for (const CountCase& c : cases) {
        const FigureRecord figure = WithCodes(StatRow::Attack, c.clicks, "3");
        EXPECT_EQ(WeightedAbilityCount(figure, StatRow::Attack, 3), c.expected);
    }
}

TEST(WeightedAbilityCount, MatchesOneCodeInOneRowExactly) {
    const FigureRecord figure = WithCodes(StatRow::Speed, {1, 5}, "10");
    EXPECT_EQ(WeightedAbilityCount(figure, StatRow::Speed, 10), 3.0);
    EXPECT_EQ(WeightedAbilityCount(figure, StatRow::Speed, 1), 0.0);  // "10" is not code 1
    EXPECT_EQ(WeightedAbilityCount(figure, StatRow::Attack, 10), 0.0);
    EXPECT_EQ(WeightedAbilityCount(WithCodes(StatRow::Speed, {4}, "1.0"), StatRow::Speed, 1), 1.0);
    EXPECT_EQ(WeightedAbilityCount(WithCodes(StatRow::Speed, {4}, "1.5"), StatRow::Speed, 1), 0.0);
    EXPECT_FALSE(WeightedAbilityCount(WithCodes(StatRow::Speed, {4}, "1e999"), StatRow::Speed, 1));
}

TEST(FigureOptions, PositionAndText) {
    FigureRecord figure;
    EXPECT_EQ(OptionPosition(figure, FigureOption::Arrows), kNoSelection);
    EXPECT_EQ(OptionText(figure, FigureOption::Arrows), "");
    figure = StartFigure();
    EXPECT_EQ(OptionText(figure, FigureOption::Arrows), "0");
    figure.Option(FigureOption::Faction) = 6;
    EXPECT_EQ(OptionText(figure, FigureOption::Faction), "Maw Brood");
    figure.Option(FigureOption::Faction) = 10;
    EXPECT_EQ(OptionPosition(figure, FigureOption::Faction), 10);
    EXPECT_EQ(OptionText(figure, FigureOption::Faction), "Veilkin");
    figure.Option(FigureOption::Range) = 7;  // past the last entry: no entry text
    EXPECT_EQ(OptionText(figure, FigureOption::Range), "");
}

}  // namespace
}  // namespace figcalc
