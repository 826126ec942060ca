#include "figure_comparison.h"

#include <utility>

namespace figcalc::ui {

void FigureComparison::Keep(KeptFigure figure) {
    kept_ = std::move(figure);
    emit changed();
}

void FigureComparison::Clear() {
    if (!kept_) return;
    kept_.reset();
    emit changed();
}

bool FigureComparison::Differs(StatRow row, const TuningCell& kept, const TuningCell& current) {
    return kept.value != current.value ||
           ListedAbilityCode(row, kept.code) != ListedAbilityCode(row, current.code);
}

}  // namespace figcalc::ui
