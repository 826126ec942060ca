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

// Changed in place one cell or option at a time, and changed back, the reading must stay the
// one made afresh from the changed numbers, bit for bit: ability counts taken back and given
// (click 1 weighs 2), odd codes that count nothing, and the Arrows entry's value.
TEST(FigureReading, ChangedInPlaceIsTheReadingMadeAfresh) {
    const double values[] = {0, 1, 7, 12, 99, 3.5, -2, 1e300};
    const double codes[] = {0, 1, 3, 9, 10, 11, 2.5, -3};
    std::mt19937 random(20261225);
    std::uniform_int_distribution<std::size_t> value(0, std::size(values) - 1);
    std::uniform_int_distribution<std::size_t> code(0, std::size(codes) - 1);
    std::uniform_int_distribution<int> row(0, kStatRowCount - 1);
    std::uniform_int_distribution<int> click(1, kClickCount);
    std::uniform_int_distribution<int> option(0, kFigureOptionCount - 1);
    std::uniform_int_distribution<int> position(-1, 10);
    const auto expectSame = [](const FigureReading& changed, const DialNumbers& dial,
                               const std::array<int, kFigureOptionCount>& options,
                               const std::string& step) {
        const FigureReading fresh(dial, options);
        ASSERT_FALSE(fresh.Failed()) << step;
        for (int number = 1; number <= kSummandCount; ++number) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(Summand(changed, number)),
                      std::bit_cast<std::uint64_t>(Summand(fresh, number)))
                << step << ", summand " << number;
        }
        ASSERT_EQ(FigureCost(changed), FigureCost(fresh)) << step;
    };
    for (int trial = 0; trial < 100; ++trial) {
        DialNumbers dial;
        for (auto& cells : dial) {
            for (CellNumbers& cell : cells)
                cell = {values[value(random) % 5], codes[code(random)], true};
        }
        std::array<int, kFigureOptionCount> options{};
        for (int& selected : options)
            selected = position(random) % 3;
        FigureReading reading(dial, options);
        ASSERT_FALSE(reading.Failed());
        for (int step = 0; step < 40; ++step) {
            const std::string name =
                "trial " + std::to_string(trial) + ", step " + std::to_string(step);
            if (step % 4 == 3) {
                const auto changed = static_cast<FigureOption>(option(random));
                const int kept = options[static_cast<std::size_t>(changed)];
                options[static_cast<std::size_t>(changed)] = position(random) % 5;
                reading.SetOption(changed, options[static_cast<std::size_t>(changed)]);
                expectSame(reading, dial, options, name);
                if (step % 8 == 7) {  // and back
                    options[static_cast<std::size_t>(changed)] = kept;
                    reading.SetOption(changed, kept);
                    expectSame(reading, dial, options, name + ", back");
                }
                continue;
            }
            const auto stat = static_cast<StatRow>(row(random));
            const int at = step % 5 == 0 ? 1 : click(random);
            CellNumbers& cell = dial[static_cast<std::size_t>(stat)][at - 1];
            const CellNumbers kept = cell;
            cell = {values[value(random)], codes[code(random)], true};
            reading.SetCell(stat, at, cell);
            expectSame(reading, dial, options, name);
            if (step % 2 == 0) {  // and back
                cell = kept;
                reading.SetCell(stat, at, kept);
                expectSame(reading, dial, options, name + ", back");
            }
        }
    }
}

}  // namespace
}  // namespace figcalc
