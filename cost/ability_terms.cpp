#include "ability_terms.h"

#include "base_terms.h"

namespace figcalc {
namespace {

constexpr int kCharge = 3;          // Speed row
constexpr int kFlameLightning = 1;  // Attack row
constexpr int kMagicBlast = 3;      // Attack row
constexpr int kDodge = 3;           // Defense row

// The shape shared by the value terms: over the clicks of `row` bearing `code`, in ascending
// order, add contribution(click) x (click 1 ? firstWeight : laterWeight). Each product is
// formed first and then added, exactly as the formula states it.
template <typename Contribution>
double ValueTerm(const FigureReading& figure, StatRow row, int code, double firstWeight,
                 double laterWeight, Contribution contribution) {
    double sum = 0;
    for (int click = 1; click <= kClickCount; ++click) {
        if (!figure.Bears(row, click, code)) continue;
        sum = sum + contribution(click) * (click == 1 ? firstWeight : laterWeight);
    }
    return sum;
}

}  // namespace

double CountTerm(const FigureReading& figure, StatRow row, int code, double weight) {
    return figure.WeightedAbilityCount(row, code) * weight;
}

double ChargeValueTerm(const FigureReading& figure) {
    return ValueTerm(figure, StatRow::Speed, kCharge, 1, 0.5,
                     [&](int click) { return EffectiveDamage(figure, click) + 5; });
}

double ArrowsFactor(const FigureReading& figure) {
    return figure.ArrowsValue() * 0.5;
}

double FlameLightningTerm(const FigureReading& figure) {
    return figure.WeightedAbilityCount(StatRow::Attack, kFlameLightning) * ArrowsFactor(figure) *
           kFlameLightningFactor;
}

double MagicBlastValueTerm(const FigureReading& figure) {
    return ValueTerm(figure, StatRow::Attack, kMagicBlast, 1, 0.5,
                     [&](int click) { return figure.CellValue(StatRow::Attack, click) + 0.35; });
}

double FirstDodgeValueTerm(const FigureReading& figure) {
    return ValueTerm(figure, StatRow::Defense, kDodge, 1, 0.5,
                     [&](int click) { return figure.CellValue(StatRow::Defense, click) + 7; });
}

double SecondDodgeValueTerm(const FigureReading& figure) {
    return ValueTerm(figure, StatRow::Defense, kDodge, 0.5, 0.25,
                     [&](int click) { return figure.CellValue(StatRow::Defense, click) - 6; });
}

}  // namespace figcalc
