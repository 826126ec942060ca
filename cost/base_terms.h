// The base terms of the figure cost: Speed, Attack against Damage, Defense, the arc bonuses
// and the faction multiplier, with the per-click damage adjustment they rest on.
//
// A term that fails (no Range to divide by) returns a value that is not finite. Every later
// step only adds, multiplies by finite numbers or divides by non-zero constants, so such a
// value always reaches the raw total, where FigureCost turns it into a cost of 0. Overflow of
// an intermediate value reaches it the same way.
#pragma once

#include "figure_reading.h"

namespace figcalc {

// The Damage value of a click (1..12) adjusted for "Battle Fury" (code 1) and "Berserk" (2).
double EffectiveDamage(const FigureReading& figure, int click);

double SpeedAverage(const FigureReading& figure);
double AttackDamageSum(const FigureReading& figure);
double RangeDivisor(const FigureReading& figure);  // 0 when no Range is selected
double AttackDamageRatio(const FigureReading& figure);
double DefenseTerm(const FigureReading& figure);
double CavalryArcBonus(const FigureReading& figure);
double NonCavalryArcBonus(const FigureReading& figure);
double FactionMultiplier(const FigureReading& figure);

}  // namespace figcalc
