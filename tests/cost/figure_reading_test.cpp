#include "figure_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "figure_builder.h"

namespace figcalc {
namespace {

// The snapshot tabulates weighted counts in one pass; it must agree with the record's own
// click-by-click count for every row and code, whatever the codes (odd texts included).
TEST(FigureReading, WeightedCountsAgreeWithTheRecord) {
    const char* codeTexts[] = {"0", "1", "2", "3", "9", "10", "11", "1.0", "03", "3.5", "-3", ""};
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(codeTexts) - 1);
    for (int trial = 0; trial < 200; ++trial) {
        FigureRecord figure = StartFigure();
        for (auto& row : figure.dial) {
            for (DialCell& cell : row)
                cell.codeText = codeTexts[pick(random)];
        }
        const FigureReading reading(figure);
        ASSERT_FALSE(reading.Failed());
        for (StatRow row : kStatRows) {
            for (int code = 1; code <= kHighestAbilityCode; ++code) {
                EXPECT_EQ(reading.WeightedAbilityCount(row, code),
                          WeightedAbilityCount(figure, row, code));
            }
        }
    }
}

TEST(FigureReading, ReadsTheRecordAsItIsNow) {
    testing_support::FigureBuilder figure = testing_support::Figure();
    figure.Value(StatRow::Attack, 4, " 1 2")
        .Code(StatRow::Attack, 4, 7)
        .Option(FigureOption::Arrows, 3);
    const FigureReading reading(figure);
    ASSERT_FALSE(reading.Failed());
    EXPECT_EQ(reading.CellValue(StatRow::Attack, 4), 12);
    EXPECT_TRUE(reading.Bears(StatRow::Attack, 4, 7));
    EXPECT_EQ(reading.ArrowsValue(), 3);
    EXPECT_TRUE(FigureReading(figure.CodeText(StatRow::Damage, 12, "1e999")).Failed());
}

}  // namespace
}  // namespace figcalc
