#include "catalogues.h"

#include <array>

namespace figcalc {
namespace {

using namespace std::string_view_literals;

constexpr std::array kFactions = {
    "Amber Syndicate"sv,
    "Brass Fusiliers"sv,
    "Duskmere"sv,
    "Eastwind Accord"sv,
    "Hero"sv,
    "Kestrel Vanguard"sv,
    "Maw Brood"sv,
    "Multiple"sv,
    "Nightfen"sv,
    "Oakthorn Warband"sv,
    "Veilkin"sv,
};
constexpr std::array kCavalry = {"No"sv, "Yes"sv};
constexpr std::array kArrows = {"0"sv, "1"sv, "2"sv, "3"sv, "4"sv};
constexpr std::array kArcs = {"90\u00B0"sv, "180\u00B0"sv, "270\u00B0"sv};
// Whole inches with a straight double quote as the inch mark.
constexpr std::array kRanges = {"0\""sv, "4\""sv, "6\""sv, "8\""sv, "10\""sv, "12\""sv, "14\""sv};

constexpr std::array<std::string_view, kStatRowCount> kStatRowNames = {"Speed"sv, "Attack"sv,
                                                                       "Defense"sv, "Damage"sv};

constexpr std::array kSpeedAbilities = {
    "None"sv,        "Aquatic"sv,          "Bound"sv,  "Charge"sv,    "Flight"sv,
    "Force March"sv, "Magic Levetation"sv, "Nimble"sv, "Quickness"sv, "Ram"sv,
    "Stealth"sv,
};
constexpr std::array kAttackAbilities = {
    "None"sv,          "Flame/Lightning"sv, "Healing"sv,       "Magic Blast"sv,
    "Magic Healing"sv, "Shockwave"sv,       "Sneak Attack"sv,  "Sweep"sv,
    "Vampirism"sv,     "Venom"sv,           "Weapon Master"sv,
};
constexpr std::array kDefenseAbilities = {
    "None"sv,         "Battle Armor"sv,         "Defend"sv,         "Dodge"sv,
    "Invulnerable"sv, "Limited Invisibility"sv, "Magic Immunity"sv, "Magic Retaliation"sv,
    "Pole Arm"sv,     "Regeneration"sv,         "Toughness"sv,
};
constexpr std::array kDamageAbilities = {
    "None"sv,        "Battle Fury"sv,     "Berserk"sv,           "Command"sv,
    "Demoralized"sv, "Magic Confusion"sv, "Magic Enhancement"sv, "Magic Freeze"sv,
    "Necromancy"sv,  "Pierce"sv,
};

}  // namespace

std::span<const std::string_view> OptionEntries(FigureOption option) {
    switch (option) {
        case FigureOption::Faction:
            return kFactions;
        case FigureOption::Cavalry:
            return kCavalry;
        case FigureOption::Arrows:
            return kArrows;
        case FigureOption::Arc:
            return kArcs;
        case FigureOption::Range:
            return kRanges;
    }
    return {};
}

std::string_view StatRowName(StatRow row) {
    return kStatRowNames[static_cast<std::size_t>(row)];
}

std::span<const std::string_view> SpecialAbilities(StatRow row) {
    switch (row) {
        case StatRow::Speed:
            return kSpeedAbilities;
        case StatRow::Attack:
            return kAttackAbilities;
        case StatRow::Defense:
            return kDefenseAbilities;
        case StatRow::Damage:
            return kDamageAbilities;
    }
    return {};
}

}  // namespace figcalc
