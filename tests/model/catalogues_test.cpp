#include "catalogues.h"

#include <gtest/gtest.h>

namespace figcalc {
namespace {

// A list position is what the record stores and what the engine prices, so the lengths and the
// positions the engine names must hold; the texts with unusual characters are checked byte-wise.
TEST(Catalogues, ListLengthsAndPricedPositions) {
    EXPECT_EQ(OptionEntries(FigureOption::Faction).size(), 11u);
    EXPECT_EQ(OptionEntries(FigureOption::Faction)[6], "Maw Brood");
    EXPECT_EQ(OptionEntries(FigureOption::Faction)[10], "Veilkin");
    EXPECT_EQ(OptionEntries(FigureOption::Cavalry)[1], "Yes");
    EXPECT_EQ(OptionEntries(FigureOption::Arc)[2], "270\xC2\xB0");  // U+00B0 in UTF-8
    EXPECT_EQ(OptionEntries(FigureOption::Range).size(), 7u);
    EXPECT_EQ(OptionEntries(FigureOption::Range)[6], "14\"");
    EXPECT_EQ(OptionEntries(FigureOption::Arrows).size(), 5u);

    for (StatRow row : {StatRow::Speed, StatRow::Attack, StatRow::Defense}) {
        EXPECT_EQ(SpecialAbilities(row).size(), 11u);
    }
    EXPECT_EQ(SpecialAbilities(StatRow::Damage).size(), 10u);  // no Damage code 10
    for (StatRow row : kStatRows)
        EXPECT_EQ(SpecialAbilities(row)[0], "None");
    EXPECT_EQ(SpecialAbilities(StatRow::Speed)[6], "Magic Levetation");
    EXPECT_EQ(SpecialAbilities(StatRow::Attack)[1], "Flame/Lightning");
    EXPECT_EQ(SpecialAbilities(StatRow::Defense)[10], "Toughness");
    EXPECT_EQ(SpecialAbilities(StatRow::Damage)[9], "Pierce");
}

}  // namespace
}  // namespace figcalc
