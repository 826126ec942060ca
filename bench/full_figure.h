// The figure the engine's benchmarks price: every cell of the dial filled, as a finished
// figure is.
#pragma once

#include <string>

#include "figure_record.h"

namespace figcalc {

// All 48 cells holding two-digit values, a dozen cells marked, Veilkin, 8 inches, Arrows "2".
inline FigureRecord FullFigure() {
    FigureRecord figure = StartFigure();
    for (int row = 0; row < kStatRowCount; ++row) {
        for (int click = 1; click <= kClickCount; ++click) {
            figure.Cell(static_cast<StatRow>(row), click).valueText =
                std::to_string(10 + (row * 17 + click * 7) % 90);
        }
    }
    const struct {
        StatRow row;
        int click;
        const char* code;
    } marks[] = {
        {StatRow::Speed, 1, "3"},   {StatRow::Speed, 5, "8"},    {StatRow::Speed, 9, "1"},
        {StatRow::Attack, 1, "3"},  {StatRow::Attack, 4, "1"},   {StatRow::Attack, 10, "10"},
        {StatRow::Defense, 2, "3"}, {StatRow::Defense, 7, "10"}, {StatRow::Defense, 12, "6"},
        {StatRow::Damage, 1, "2"},  {StatRow::Damage, 3, "1"},   {StatRow::Damage, 11, "4"},
    };
    for (const auto& mark : marks)
        figure.Cell(mark.row, mark.click).codeText = mark.code;
    figure.Option(FigureOption::Faction) = 10;  // "Veilkin"
    figure.Option(FigureOption::Range) = 3;     // 8 inches
    figure.Option(FigureOption::Arrows) = 2;    // "2"
    return figure;
}

}  // namespace figcalc
