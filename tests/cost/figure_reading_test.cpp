#include "figure_reading.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "figure_builder.h"
#include "figure_cost.h"
#include "record_reads.h"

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
                          testing_support::WeightedAbilityCount(figure, row, code));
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

// A window keeps each cell's numbers and prices from them; that must be the reading of the
// texts themselves, bit for bit, whatever the texts hold.
TEST(FigureReading, FromKeptCellNumbersIsTheReadingOfTheTexts) {
    const char* valueTexts[] = {
        "0",   "7",        "12", "007",   "",         " 1 2",  "-3.5",
        "1e3", "4.9e-324", "1e", "12abc", "\xC3\xA9", "1e309", "99999999999999999999",
        "0.1", "2.675"};
    const char* codeTexts[] = {"0", "1", "3", "9", "10", "11", "1.0", "-3", "", "1e999"};
    std::mt19937 random(314159);
    std::uniform_int_distribution<std::size_t> value(0, std::size(valueTexts) - 1);
    std::uniform_int_distribution<std::size_t> code(0, std::size(codeTexts) - 1);
    std::uniform_int_distribution<int> position(-1, 11);
    for (int trial = 0; trial < 500; ++trial) {
        FigureRecord figure = StartFigure();
        for (auto& row : figure.dial) {
            for (DialCell& cell : row) {
                // Mostly plain cells, so that most figures price.
                cell.valueText = valueTexts[value(random) % (trial % 5 == 0 ? 16 : 4)];
                cell.codeText = codeTexts[code(random) % (trial % 7 == 0 ? 10 : 4)];
            }
        }
        for (int& option : figure.options)
            option = position(random);
        DialNumbers dial;
        for (int row = 0; row < kStatRowCount; ++row) {
            for (int click = 0; click < kClickCount; ++click) {
                const DialCell& cell = figure.dial[row][click];
                dial[row][click] = ReadCell(cell.valueText, cell.codeText);
            }
        }
        const FigureReading fromTexts(figure);
        const FigureReading fromNumbers(dial, figure.options);
        ASSERT_EQ(fromTexts.Failed(), fromNumbers.Failed()) << "trial " << trial;
        if (fromTexts.Failed()) continue;
        for (int number = 1; number <= kSummandCount; ++number) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(Summand(fromTexts, number)),
                      std::bit_cast<std::uint64_t>(Summand(fromNumbers, number)))
                << "trial " << trial << ", summand " << number;
        }
        ASSERT_EQ(FigureCost(fromTexts), FigureCost(fromNumbers)) << "trial " << trial;
    }
}

}  // namespace
}  // namespace figcalc
