// The special-ability terms that follow a rule of their own. Most ability terms are plain
// count terms (a weighted count times a weight); the summand list in figure_cost.cpp holds
// those as data.
#pragma once

#include "figure_reading.h"

namespace figcalc {

// The further factor of the Flame/Lightning term, a free choice of the pricing formula.
inline constexpr double kFlameLightningFactor = 1;

// WeightedAbilityCount(row, code) x weight.
double CountTerm(const FigureReading& figure, StatRow row, int code, double weight);

// Speed "Charge": EffectiveDamage + 5 over the clicks bearing code 3, click 1 weighing 1,
// clicks 2..12 weighing 0.5.
double ChargeValueTerm(const FigureReading& figure);

// The Arrows entry read as a number, times 0.5.
double ArrowsFactor(const FigureReading& figure);

// Attack "Flame/Lightning": WeightedAbilityCount(Attack, 1) x ArrowsFactor x the further factor.
double FlameLightningTerm(const FigureReading& figure);

// Attack "Magic Blast": Attack value + 0.35 over the clicks bearing code 3, weights 1 / 0.5.
double MagicBlastValueTerm(const FigureReading& figure);

// Defense "Dodge": Defense value + 7 (weights 1 / 0.5), and Defense value - 6 (0.5 / 0.25).
double FirstDodgeValueTerm(const FigureReading& figure);
double SecondDodgeValueTerm(const FigureReading& figure);

}  // namespace figcalc
