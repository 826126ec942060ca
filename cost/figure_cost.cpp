#include "figure_cost.h"

#include <array>

#include "ability_terms.h"
#include "base_terms.h"

namespace figcalc {
namespace {

using TermFunction = double (*)(const FigureReading&);

// A summand is either a term with a rule of its own, or a count term of one row and code; its
// subject says what it prices.
struct SummandRule {
    TermFunction term = nullptr;  // null for a count term
    double weight = 0;
    SummandSubject subject;
};

constexpr SummandRule Base(TermFunction term, const char* name) {
    return {term, 0, {SummandKind::Base, name, StatRow::Speed, 0, {}}};
}
constexpr SummandRule AbilityTerm(TermFunction term, StatRow row, int code, const char* rule = "") {
    return {term, 0, {SummandKind::Ability, {}, row, code, rule}};
}
constexpr SummandRule Count(StatRow row, int code, double weight) {
    return {nullptr, weight, {SummandKind::Ability, {}, row, code, {}}};
}
constexpr SummandRule Arc(TermFunction term, const char* name) {
    return {term, 0, {SummandKind::ArcBonus, name, StatRow::Speed, 0, {}}};
}

constexpr StatRow kSpeed = StatRow::Speed;
constexpr StatRow kAttack = StatRow::Attack;
constexpr StatRow kDefense = StatRow::Defense;
constexpr StatRow kDamage = StatRow::Damage;

// The summands in their order of addition. The order is part of the formula: the last bits
// of the sum, and so a rounded cent, depend on it.
constexpr std::array<SummandRule, kSummandCount> kSummands = {
    /*  1 */ Base(SpeedAverage, "Speed average"),
    /*  2 */ Base(AttackDamageRatio, "Attack against Damage"),
    /*  3 */ Base(DefenseTerm, "Defense"),
    /*  4 */ Count(kSpeed, 1, 0.6),                                          // "Aquatic"
    /*  5 */ Count(kSpeed, 2, 2.5),                                          // "Bound"
    /*  6 */ AbilityTerm(ChargeValueTerm, kSpeed, 3, "damage + 5"),          // "Charge"
    /*  7 */ Count(kSpeed, 3, 0.7),                                          // "Charge"
    /*  8 */ Count(kSpeed, 4, 1),                                            // "Flight"
    /*  9 */ Count(kSpeed, 5, 2.5),                                          // "Force March"
    /* 10 */ Count(kSpeed, 6, 2),                                            // "Magic Levetation"
    /* 11 */ Count(kSpeed, 7, 1.5),                                          // "Nimble"
    /* 12 */ Count(kSpeed, 8, 4),                                            // "Quickness"
    /* 13 */ Count(kSpeed, 9, 0.3),                                          // "Ram"
    /* 14 */ AbilityTerm(FlameLightningTerm, kAttack, 1),                    // "Flame/Lightning"
    /* 15 */ AbilityTerm(MagicBlastValueTerm, kAttack, 3, "attack + 0.35"),  // "Magic Blast", 1st
    /* 16 */ Count(kAttack, 3, 2.5),                                         // "Magic Blast"
    /* 17 */ Count(kAttack, 4, 2.5),                                         // "Magic Healing"
    /* 18 */ Count(kAttack, 5, 1.5),                                         // "Shockwave"
    /* 19 */ Count(kAttack, 6, 2.5),                                         // "Sneak Attack"
    /* 20 */ Count(kAttack, 7, 2),                                           // "Sweep"
    /* 21 */ AbilityTerm(MagicBlastValueTerm, kAttack, 3, "attack + 0.35"),  // "Magic Blast", 2nd
    /* 22 */ Count(kAttack, 9, 1.5),                                         // "Venom"
    /* 23 */ Count(kAttack, 10, 1.5),                                        // "Weapon Master"
    /* 24 */ Count(kDefense, 1, 0.1),                                        // "Battle Armor"
    /* 25 */ Count(kDefense, 2, 1.75),                                       // "Defend"
    /* 26 */ Count(kDefense, 3, 2.5),                                        // "Dodge"
    /* 27 */ AbilityTerm(FirstDodgeValueTerm, kDefense, 3, "defense + 7"),   // "Dodge"
    /* 28 */ AbilityTerm(SecondDodgeValueTerm, kDefense, 3, "defense - 6"),  // "Dodge"
    /* 29 */ Count(kDefense, 6, 0.3),                                        // "Magic Immunity"
    /* 30 */ Count(kDefense, 7, 1.5),                                        // "Magic Retaliation"
    /* 31 */ Count(kDefense, 8, 0.5),                                        // "Pole Arm"
    /* 32 */ Count(kDefense, 9, 1.5),                                        // "Regeneration"
    /* 33 */ Count(kDefense, 10, 1.5),                                       // "Toughness"
    /* 34 */ Count(kDamage, 3, 2),                                           // "Command"
    /* 35 */ Count(kDamage, 4, -1.2),                                        // "Demoralized"
    /* 36 */ Count(kDamage, 5, 2),                                           // "Magic Confusion"
    /* 37 */ Count(kDamage, 6, 1),                                           // "Magic Enhancement"
    /* 38 */ Count(kDamage, 7, 3.5),                                         // "Magic Freeze"
    /* 39 */ Count(kDamage, 8, 3),                                           // "Necromancy"
    /* 40 */ Count(kDamage, 9, 3),                                           // "Pierce"
    /* 41 */ Arc(CavalryArcBonus, "Arc bonus, cavalry"),
    /* 42 */ Arc(NonCavalryArcBonus, "Arc bonus"),
};

double Evaluate(const SummandRule& rule, const FigureReading& figure) {
    if (rule.term != nullptr) return rule.term(figure);
    return CountTerm(figure, rule.subject.row, rule.subject.code, rule.weight);
}

}  // namespace

double Summand(const FigureReading& figure, int number) {
    return Evaluate(kSummands[static_cast<std::size_t>(number - 1)], figure);
}

const SummandSubject& SubjectOf(int number) {
    return kSummands[static_cast<std::size_t>(number - 1)].subject;
}

double RawTotal(const FigureReading& figure) {
    double sum = Evaluate(kSummands[0], figure);
    for (std::size_t i = 1; i < kSummands.size(); ++i)
        sum = sum + Evaluate(kSummands[i], figure);
    return sum * FactionMultiplier(figure);
}

CostAmount FigureCost(const FigureRecord& figure) {
    const FigureReading reading(figure);
    return FigureCost(reading);
}

CostAmount FigureCost(const FigureReading& reading) {
    if (reading.Failed()) return CostAmount{};
    // RoundToCents refuses a total that is not finite, which is how every failed step ends.
    return RoundToCents(RawTotal(reading)).value_or(CostAmount{});
}

std::string FigureCostText(const FigureRecord& figure, std::string_view decimalSeparator) {
    return AmountText(FigureCost(figure), decimalSeparator);
}

}  // namespace figcalc
