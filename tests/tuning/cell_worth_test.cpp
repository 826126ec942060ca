// What each cell and option is worth, against the engine pricing the changed figure from its
// texts, and the texts the grid and the command line show.
#include "cell_worth.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "catalogues.h"
#include "figure_cost.h"
#include "tuning_figures.h"

namespace figcalc {
namespace {

using namespace testing_support;

// The figure with one cell's value text replaced, priced from its texts.
CostAmount CostWithValue(FigureRecord figure, StatRow row, int click, std::uint64_t value) {
    figure.Cell(row, click).valueText = std::to_string(value);
    return FigureCost(figure);
}

CostStep Step(const FigureRecord& figure, CostAmount changed) {
    return {changed, ChangeBetween(FigureCost(figure), changed)};
}

void ExpectWorthOfPricedChanges(const NamedFigure& named) {
    SCOPED_TRACE(named.what);
    const FigureRecord& figure = named.figure;
    const FigureWorth worth = WorthOf(ReadTuningFigure(figure));
    EXPECT_EQ(worth.cost, FigureCost(figure));
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            SCOPED_TRACE(std::string(StatRowName(row)) + ", click " + std::to_string(click));
            const std::string& text = figure.Cell(row, click).valueText;
            const CellWorth& cell = worth.Cell(row, click);
            if (!IsPlainNumber(text)) {
                EXPECT_FALSE(cell.up.has_value());
                EXPECT_FALSE(cell.down.has_value());
                continue;
            }
            const std::uint64_t value = std::stoull(text);
            ASSERT_TRUE(cell.up.has_value());
            EXPECT_EQ(*cell.up, Step(figure, CostWithValue(figure, row, click, value + 1)));
            if (value == 0) {
                EXPECT_FALSE(cell.down.has_value());
            } else {
                ASSERT_TRUE(cell.down.has_value());
                EXPECT_EQ(*cell.down, Step(figure, CostWithValue(figure, row, click, value - 1)));
            }
        }
    }
    for (std::size_t k = 0; k < kOptionsInWindowOrder.size(); ++k) {
        const OptionWorth& option = worth.options[k];
        ASSERT_EQ(option.option, kOptionsInWindowOrder[k]);
        EXPECT_EQ(option.selected, figure.Option(option.option));
        std::vector<int> positions;
        for (const EntryWorth& entry : option.others) {
            FigureRecord changed = figure;
            changed.Option(option.option) = entry.position;
            EXPECT_EQ(entry.step, Step(figure, FigureCost(changed)))
                << OptionName(option.option) << " at " << entry.position;
            positions.push_back(entry.position);
        }
        std::vector<int> others;
        for (int position = 0; position < static_cast<int>(OptionEntries(option.option).size());
             ++position) {
            if (position != figure.Option(option.option)) others.push_back(position);
        }
        EXPECT_EQ(positions, others) << OptionName(option.option);
    }
}

TEST(CellWorth, OfWorkedFiguresIsTheChangedFiguresCost) {
    for (const NamedFigure& figure : WorkedFigures())
        ExpectWorthOfPricedChanges(figure);
}

TEST(CellWorth, OfRandomFiguresIsTheChangedFiguresCost) {
    for (const NamedFigure& figure : RandomFigures(20240611, 60))
        ExpectWorthOfPricedChanges(figure);
}

TEST(CellWorth, ReadsCellsAsTheWindowGivesThem) {
    // The window reads its texts as they change and hands over what it read.
    const FigureRecord figure = WorkedFigure("texts that are not plain numbers");
    TuningFigure fromNumbers;
    fromNumbers.options = figure.options;
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            const DialCell& cell = figure.Cell(row, click);
            const std::u16string wide(cell.valueText.begin(), cell.valueText.end());
            fromNumbers.Cell(row, click) = ReadTuningCell(ReadTuningCell(cell.valueText, "0").value,
                                                          IsPlainNumber(wide), cell.codeText);
        }
    }
    const FigureWorth expected = WorthOf(ReadTuningFigure(figure));
    const FigureWorth worth = WorthOf(fromNumbers);
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            EXPECT_EQ(worth.Cell(row, click).up, expected.Cell(row, click).up);
            EXPECT_EQ(worth.Cell(row, click).down, expected.Cell(row, click).down);
        }
    }
}

TEST(CellWorth, PlainNumbers) {
    const struct {
        const char* text;
        bool plain;
    } cases[] = {
        {"0", true},
        {"7", true},
        {"007", true},
        {"999999999999999", true},
        {"1000000000000000", false},  // 16 digits
        {"", false},
        {" 7", false},
        {"7 ", false},
        {"+7", false},
        {"-7", false},
        {"7.0", false},
        {"7.", false},
        {"1e2", false},
        {"7x", false},
        {"\xd9\xa7", false},  // an Arabic-Indic seven is not an ASCII digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlainNumber(std::string_view(c.text)), c.plain) << '"' << c.text << '"';
        const std::string text(c.text);
        EXPECT_EQ(IsPlainNumber(std::u16string(text.begin(), text.end())), c.plain) << c.text;
    }
    EXPECT_FALSE(IsPlainNumber(u"\u0667"));  // the same seven in UTF-16
}

TEST(CellWorth, TextOfACell) {
    const struct {
        const char* what;
        FigureRecord figure;
        StatRow row;
        int click;
        const char* separator;
        const char* expected;
    } cases[] = {
        // 121 / 12 = 10.083 and 119 / 12 = 9.917 against 10.
        {"Speed 10", Figure().Values(kSpeed, "10"), kSpeed, 4, ".", "+0.08 / -0.08"},
        {"the user's separator", Figure().Values(kSpeed, "10"), kSpeed, 4, ",", "+0,08 / -0,08"},
        // 13.41 and 13.19 against 13.3.
        {"Veilkin", Figure().Values(kSpeed, "10").Option(kFaction, 10), kSpeed, 1, ".",
         "+0.11 / -0.11"},
        {"at 0 no down", Figure(), kSpeed, 1, ".", "+0.08"},
        {"no change is 0", Figure().Values(kSpeed, "10").Value(kAttack, 3, "4"), kAttack, 3, ".",
         "0 / 0"},
        // Defense 17 on all clicks: one more is 205 / 8.5 = 24.1176, one less 22.88 against 24.
        {"Defense 17", Figure().Values(kDefense, "17"), kDefense, 12, ".", "+0.12 / -0.12"},
        // Attack 10 against Damage 5 over 15 inches: 3.33; 11 gives 3.67, 9 gives 3.
        {"whole cents", Figure().Value(kAttack, 1, "10").Value(kDamage, 1, "5"), kAttack, 1, ".",
         "+0.34 / -0.33"},
        {"not a plain number", Figure().Value(kSpeed, 2, "7.5"), kSpeed, 2, ".", ""},
        {"an empty text", Figure().Value(kSpeed, 2, ""), kSpeed, 2, ".", ""},
    };
    for (const auto& c : cases) {
        const FigureWorth worth = WorthOf(ReadTuningFigure(c.figure));
        EXPECT_EQ(CellWorthText(worth.Cell(c.row, c.click), c.separator), c.expected) << c.what;
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::size_t Fields(const std::string& line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
}

TEST(CellWorth, AsTabSeparatedLines) {
    const FigureRecord figure = Figure()
                                    .Values(kSpeed, "10")
                                    .Value(kSpeed, 12, "0")
                                    .Value(kAttack, 2, "7.5")
                                    .Option(FigureOption::Arc, 1);
    const std::string text = WorthText(WorthOf(ReadTuningFigure(figure)), ".");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 11u);
    // Speed: 110 / 12 + 3 = 12.1667; one more 12.25, one less 12.08, and from 0 only up.
    std::string speed = "Speed";
    for (int click = 1; click <= 11; ++click)
        speed += "\t+0.08\t-0.09";
    speed += "\t+0.08\t";
    EXPECT_EQ(lines[0],
              "Click\t1 up\t1 down\t2 up\t2 down\t3 up\t3 down\t4 up\t4 down\t5 up\t5 down\t6 "
              "up\t6 down\t7 up\t7 down\t8 up\t8 down\t9 up\t9 down\t10 up\t10 down\t11 up\t11 "
              "down\t12 up\t12 down");
    EXPECT_EQ(lines[1], speed);
    // Attack: no Damage, so no change; the pasted 7.5 is not stepped; 0 has no down.
    std::string attack = "Attack\t0\t";
    attack += "\t\t";
    for (int click = 3; click <= kClickCount; ++click)
        attack += "\t0\t";
    EXPECT_EQ(lines[2], attack);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Fields(lines[1 + static_cast<std::size_t>(k)]), 25u) << lines[1 + k];
    EXPECT_EQ(lines[4].substr(0, 7), "Damage\t");
    EXPECT_EQ(lines[5].substr(0, 8), "Faction\t");
    EXPECT_EQ(lines[6],
              "Range\t4\"\t12.17\t6\"\t12.17\t8\"\t12.17\t10\"\t12.17\t12\"\t12.17\t14\"\t12.17");
    // Cavalry forfeits the 180 degree bonus; 90 and 270 degrees have none without cavalry.
    EXPECT_EQ(lines[7], "Cavalry\tYes\t9.17");
    EXPECT_EQ(lines[8], "Arrows\t1\t12.17\t2\t12.17\t3\t12.17\t4\t12.17");
    EXPECT_EQ(lines[9], "Arc\t90\u00B0\t9.17\t270\u00B0\t9.17");
    EXPECT_EQ(lines[10], "Figure Cost\t12.17");
}

TEST(CellWorth, OptionWithNothingSelectedListsEveryEntry) {
    const FigureWorth worth = WorthOf(ReadTuningFigure(Figure().Option(kRange, kNoSelection)));
    EXPECT_EQ(worth.cost, CostAmount{});
    const OptionWorth& range = worth.options[1];
    ASSERT_EQ(range.option, kRange);
    EXPECT_EQ(range.selected, kNoSelection);
    EXPECT_EQ(range.others.size(), OptionEntries(kRange).size());
}

}  // namespace
}  // namespace figcalc
