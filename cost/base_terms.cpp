#include "base_terms.h"

#include <array>
#include <limits>

namespace figcalc {
namespace {

// Damage codes that act through EffectiveDamage.
constexpr int kBattleFury = 1;
constexpr int kBerserk = 2;

// Range list position -> divisor of the Attack-against-Damage sum.
constexpr std::array<double, 7> kRangeDivisors = {
    15,    // 0"
    13.5,  // 4"
    12,    // 6"
    9.5,   // 8"
    8,     // 10"
    7,     // 12"
    5.5,   // 14"
};

// Faction list positions with a multiplier other than 1.
constexpr int kMawBrood = 6;
constexpr int kVeilkin = 10;

// Cavalry and Arc list positions.
constexpr int kNoCavalry = 0;
constexpr int kCavalry = 1;
constexpr int kArc180 = 1;
constexpr int kArc270 = 2;

constexpr double kArcBonus = 3;

double RowSum(const FigureReading& figure, StatRow row) {
    double sum = 0;
    for (int click = 1; click <= kClickCount; ++click)
        sum = sum + figure.CellValue(row, click);
    return sum;
}

}  // namespace

double EffectiveDamage(const FigureReading& figure, int click) {
    const double damage = figure.CellValue(StatRow::Damage, click);
    const double code = figure.AbilityCode(StatRow::Damage, click);
    if (code == kBerserk) return damage * 1.2;
    if (code == kBattleFury) return (click == 2 || click == 3) ? damage * 0.8 : damage * 1.2;
    return damage;
}

double SpeedAverage(const FigureReading& figure) {
    return RowSum(figure, StatRow::Speed) / 12;
}

double AttackDamageSum(const FigureReading& figure) {
    double sum = figure.CellValue(StatRow::Attack, 1) * EffectiveDamage(figure, 1);
    for (int click = 2; click <= kClickCount; ++click) {
        sum = sum + figure.CellValue(StatRow::Attack, click) * EffectiveDamage(figure, click);
    }
    return sum;
}

double RangeDivisor(const FigureReading& figure) {
    const int position = figure.OptionPosition(FigureOption::Range);
    if (position < 0 || position >= static_cast<int>(kRangeDivisors.size())) return 0;
    return kRangeDivisors[static_cast<std::size_t>(position)];
}

double AttackDamageRatio(const FigureReading& figure) {
    const double divisor = RangeDivisor(figure);
    // Without a Range the division fails, whatever the sum (0 / 0 included).
    if (divisor == 0) return std::numeric_limits<double>::quiet_NaN();
    return AttackDamageSum(figure) / divisor;
}

double DefenseTerm(const FigureReading& figure) {
    return RowSum(figure, StatRow::Defense) / 8.5;
}

double CavalryArcBonus(const FigureReading& figure) {
    const bool earned = figure.OptionPosition(FigureOption::Arc) == kArc270 &&
                        figure.OptionPosition(FigureOption::Cavalry) == kCavalry;
    return earned ? kArcBonus : 0;
}

double NonCavalryArcBonus(const FigureReading& figure) {
    const bool earned = figure.OptionPosition(FigureOption::Arc) == kArc180 &&
                        figure.OptionPosition(FigureOption::Cavalry) == kNoCavalry;
    return earned ? kArcBonus : 0;
}

double FactionMultiplier(const FigureReading& figure) {
    switch (figure.OptionPosition(FigureOption::Faction)) {
        case kMawBrood:
            return 0.92;
        case kVeilkin:
            return 1.33;
        default:
            return 1;
    }
}

}  // namespace figcalc
