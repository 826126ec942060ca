// Each summand of the cost on small figures whose value can be worked out by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ability_terms.h"
#include "base_terms.h"
#include "figure_builder.h"
#include "figure_cost.h"
#include "figure_reading.h"

namespace figcalc {
namespace {

using testing_support::Figure;
using testing_support::FigureBuilder;
using testing_support::kAttack;
using testing_support::kDamage;
using testing_support::kDefense;
using testing_support::kSpeed;

FigureReading Read(const FigureRecord& figure) {
    FigureReading reading(figure);
    EXPECT_FALSE(reading.Failed());
    return reading;
}

double SummandOf(const FigureRecord& figure, int number) {
    return Summand(Read(figure), number);
}

TEST(Summands, AllZeroForTheStartFigure) {
    const FigureReading start = Read(Figure());
    for (int number = 1; number <= kSummandCount; ++number) {
        EXPECT_EQ(Summand(start, number), 0.0) << "summand " << number;
    }
}

// One mark of each priced ability, alone on click 2 (weighted count 1), shows up in exactly
// its own count term with exactly its own weight.
struct CountCase {
    StatRow row;
    int code;
    int summand;
    double weight;
};

TEST(Summands, EachCountTermHasItsPlaceAndWeight) {
    const CountCase cases[] = {
        {kSpeed, 1, 4, 0.6},    {kSpeed, 2, 5, 2.5},    {kSpeed, 3, 7, 0.7},
        {kSpeed, 4, 8, 1},      {kSpeed, 5, 9, 2.5},    {kSpeed, 6, 10, 2},
        {kSpeed, 7, 11, 1.5},   {kSpeed, 8, 12, 4},     {kSpeed, 9, 13, 0.3},
        {kAttack, 3, 16, 2.5},  {kAttack, 4, 17, 2.5},  {kAttack, 5, 18, 1.5},
        {kAttack, 6, 19, 2.5},  {kAttack, 7, 20, 2},    {kAttack, 9, 22, 1.5},
        {kAttack, 10, 23, 1.5}, {kDefense, 1, 24, 0.1}, {kDefense, 2, 25, 1.75},
        {kDefense, 3, 26, 2.5}, {kDefense, 6, 29, 0.3}, {kDefense, 7, 30, 1.5},
        {kDefense, 8, 31, 0.5}, {kDefense, 9, 32, 1.5}, {kDefense, 10, 33, 1.5},
        {kDamage, 3, 34, 2},    {kDamage, 4, 35, -1.2}, {kDamage, 5, 36, 2},
        {kDamage, 6, 37, 1},    {kDamage, 7, 38, 3.5},  {kDamage, 8, 39, 3},
        {kDamage, 9, 40, 3},
    };
    for (const CountCase& c : cases) {
        const FigureReading figure = Read(Figure().Code(c.row, 2, c.code));
        for (int number = 1; number <= kSummandCount; ++number) {
            // Code 3 marks also feed the value terms of their row; those are checked below.
            const bool valueTerm = c.code == 3 && (number == 6 || number == 15 || number == 21 ||
                                                   number == 27 || number == 28);
            if (valueTerm) continue;
            EXPECT_EQ(Summand(figure, number), number == c.summand ? c.weight : 0.0)
                << "row " << static_cast<int>(c.row) << " code " << c.code << ", summand "
                << number;
        }
        // Click 1 counts twice, all twelve clicks thirteen times.
        EXPECT_EQ(SummandOf(Figure().Code(c.row, 1, c.code), c.summand), 2 * c.weight);
        EXPECT_EQ(SummandOf(Figure().Codes(c.row, c.code), c.summand), 13 * c.weight);
    }
}

TEST(Summands, UnpricedAbilitiesAddNothing) {
    const FigureRecord unpriced = Figure()
                                      .Codes(kSpeed, 10)     // "Stealth"
                                      .Code(kAttack, 1, 2)   // "Healing"
                                      .Code(kAttack, 2, 8)   // "Vampirism"
                                      .Code(kDefense, 1, 4)  // "Invulnerable"
                                      .Code(kDefense, 2, 5)  // "Limited Invisibility"
                                      .Values(kSpeed, "3");
    const FigureRecord unmarked = Figure().Values(kSpeed, "3");
    EXPECT_EQ(RawTotal(Read(unpriced)), RawTotal(Read(unmarked)));
}

struct TermCase {
    const char* what;
    FigureBuilder figure;
    double (*term)(const FigureReading&);
    double expected;
};

TEST(Summands, TermsWithRulesOfTheirOwn) {
    const TermCase cases[] = {
        {"Speed 10 everywhere", Figure().Values(kSpeed, "10"), SpeedAverage, 10},
        {"Defense 17 everywhere", Figure().Values(kDefense, "17"), DefenseTerm, 24},
        {"Attack 9 x Damage 3 on click 1", Figure().Value(kAttack, 1, "9").Value(kDamage, 1, "3"),
         AttackDamageSum, 27},
        {"Attack x Damage added click by click",
         Figure()
             .Value(kAttack, 1, "2")
             .Value(kDamage, 1, "3")
             .Value(kAttack, 12, "4")
             .Value(kDamage, 12, "5"),
         AttackDamageSum, 26},
        {"ratio at 0 inches", Figure().Value(kAttack, 1, "9").Value(kDamage, 1, "3"),
         AttackDamageRatio, 27 / 15.0},
        {"ratio at 14 inches",
         Figure().Value(kAttack, 1, "9").Value(kDamage, 1, "3").Option(FigureOption::Range, 6),
         AttackDamageRatio, 27 / 5.5},
        {"Charge on click 1, effective damage 3",
         Figure().Code(kSpeed, 1, 3).Value(kDamage, 1, "3"), ChargeValueTerm, 8},
        {"Charge on click 2: 5 added before the weight",
         Figure().Code(kSpeed, 2, 3).Value(kDamage, 2, "3"), ChargeValueTerm, 4},
        {"Charge on click 5, empty Damage cell", Figure().Code(kSpeed, 5, 3).Value(kDamage, 5, ""),
         ChargeValueTerm, 2.5},
        {"Charge reads the effective damage",
         Figure().Code(kSpeed, 1, 3).Value(kDamage, 1, "5").Code(kDamage, 1, 2), ChargeValueTerm,
         5 * 1.2 + 5},
        {"Charge ignores a code 3 in another row", Figure().Code(kAttack, 1, 3), ChargeValueTerm,
         0},
        {"Magic Blast on click 1, Attack 9", Figure().Code(kAttack, 1, 3).Value(kAttack, 1, "9"),
         MagicBlastValueTerm, 9.35},
        {"Magic Blast on click 2, empty Attack", Figure().Code(kAttack, 2, 3).Value(kAttack, 2, ""),
         MagicBlastValueTerm, 0.35 * 0.5},
        {"Magic Blast only on marked clicks", Figure().Code(kAttack, 2, 3).Value(kAttack, 3, "8"),
         MagicBlastValueTerm, 0.35 * 0.5},
        {"Flame/Lightning with Arrows 0", Figure().Codes(kAttack, 1), FlameLightningTerm, 0},
        {"Flame/Lightning with Arrows 3",
         Figure().Code(kAttack, 1, 1).Code(kAttack, 4, 1).Option(FigureOption::Arrows, 3),
         FlameLightningTerm, 3 * 1.5},
        {"Arrows 4", Figure().Option(FigureOption::Arrows, 4), ArrowsFactor, 2},
        {"Arrows with no selection", Figure().Option(FigureOption::Arrows, -1), ArrowsFactor, 0},
        {"Dodge on click 1, Defense 0: first", Figure().Code(kDefense, 1, 3), FirstDodgeValueTerm,
         7},
        {"Dodge on click 1, Defense 0: second", Figure().Code(kDefense, 1, 3), SecondDodgeValueTerm,
         -3},
        {"Dodge on click 2, Defense 16: first",
         Figure().Code(kDefense, 2, 3).Value(kDefense, 2, "16"), FirstDodgeValueTerm, 11.5},
        {"Dodge on click 2, Defense 16: second",
         Figure().Code(kDefense, 2, 3).Value(kDefense, 2, "16"), SecondDodgeValueTerm, 2.5},
        {"Dodge on click 1, Defense 17: second",
         Figure().Code(kDefense, 1, 3).Value(kDefense, 1, "17"), SecondDodgeValueTerm, 5.5},
        {"Dodge on click 2, Defense 2: second",
         Figure().Code(kDefense, 2, 3).Value(kDefense, 2, "2"), SecondDodgeValueTerm, -1},
        {"Dodge at Defense 6: second adds nothing",
         Figure().Code(kDefense, 3, 3).Value(kDefense, 3, "6"), SecondDodgeValueTerm, 0},
        {"Dodge ignores a Damage code 3", Figure().Code(kDamage, 1, 3), FirstDodgeValueTerm, 0},
    };
    for (const TermCase& c : cases)
        EXPECT_EQ(c.term(Read(c.figure)), c.expected) << c.what;
}

TEST(Summands, MagicBlastValueTermIsHeldTwice) {
    const FigureReading figure = Read(Figure().Code(kAttack, 1, 3).Value(kAttack, 1, "9"));
    EXPECT_EQ(Summand(figure, 15), 9.35);
    EXPECT_EQ(Summand(figure, 16), 5);
    EXPECT_EQ(Summand(figure, 21), 9.35);
    EXPECT_EQ(RawTotal(figure), 23.7);
}

struct DamageCase {
    int click;
    int code;
    double expected;  // for a Damage value of 5
};

TEST(EffectiveDamage, BattleFuryAndBerserkByClick) {
    const DamageCase cases[] = {
        {1, 1, 5 * 1.2},  {2, 1, 5 * 0.8}, {3, 1, 5 * 0.8}, {4, 1, 5 * 1.2},
        {12, 1, 5 * 1.2}, {1, 2, 5 * 1.2}, {2, 2, 5 * 1.2}, {3, 2, 5 * 1.2},
        {12, 2, 5 * 1.2}, {1, 0, 5},       {2, 3, 5},       {5, 9, 5},
    };
    for (const DamageCase& c : cases) {
        const FigureReading figure =
            Read(Figure().Value(kDamage, c.click, "5").Code(kDamage, c.click, c.code));
        EXPECT_EQ(EffectiveDamage(figure, c.click), c.expected)
            << "click " << c.click << " code " << c.code;
    }
}

TEST(BaseTerms, RangeDivisorsAndFactionMultipliers) {
    const double divisors[] = {15, 13.5, 12, 9.5, 8, 7, 5.5};
    for (int position = 0; position < 7; ++position) {
        EXPECT_EQ(RangeDivisor(Read(Figure().Option(FigureOption::Range, position))),
                  divisors[position]);
    }
    EXPECT_EQ(RangeDivisor(Read(Figure().Option(FigureOption::Range, -1))), 0);
    for (int position = -1; position <= 11; ++position) {
        const double expected = position == 6 ? 0.92 : position == 10 ? 1.33 : 1;
        EXPECT_EQ(FactionMultiplier(Read(Figure().Option(FigureOption::Faction, position))),
                  expected)
            << position;
    }
}

TEST(BaseTerms, ArcBonusesNeedTheMatchingCavalry) {
    struct ArcCase {
        int arc, cavalry;
        double cavalryBonus, nonCavalryBonus;
    };
    const ArcCase cases[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 3},
                             {1, 1, 0, 0}, {2, 0, 0, 0}, {2, 1, 3, 0}};
    for (const ArcCase& c : cases) {
        const FigureReading figure = Read(
            Figure().Option(FigureOption::Arc, c.arc).Option(FigureOption::Cavalry, c.cavalry));
        EXPECT_EQ(CavalryArcBonus(figure), c.cavalryBonus);
        EXPECT_EQ(NonCavalryArcBonus(figure), c.nonCavalryBonus);
    }
}

}  // namespace
}  // namespace figcalc
