// The record's own read operations, cell by cell and text by text, as the tests' yardstick for
// the engine's snapshot (FigureReading), which reads every text once and tabulates the counts.
// The engine itself never reads a record this way.
#pragma once

#include <optional>
#include <string_view>

#include "figure_record.h"
#include "reading_rule.h"

namespace figcalc::testing_support {

// A read that returns no value has failed (a number beyond the double range).
inline std::optional<double> CellValue(const FigureRecord& figure, StatRow row, int click) {
    return ReadNumber(figure.Cell(row, click).valueText);
}

inline std::optional<double> AbilityCode(const FigureRecord& figure, StatRow row, int click) {
    return ReadNumber(figure.Cell(row, click).codeText);
}

// Clicks 2..12 of the row bearing the code count 1 each, click 1 counts 2: 0..13.
inline std::optional<double> WeightedAbilityCount(const FigureRecord& figure, StatRow row,
                                                  double code) {
    double count = 0;
    for (int click = 2; click <= kClickCount; ++click) {
        const std::optional<double> cellCode = AbilityCode(figure, row, click);
        if (!cellCode) return std::nullopt;
        if (*cellCode == code) count += 1;
    }
    const std::optional<double> firstCode = AbilityCode(figure, row, 1);
    if (!firstCode) return std::nullopt;
    if (*firstCode == code) count += 2;
    return count;
}

inline int OptionPosition(const FigureRecord& figure, FigureOption option) {
    return figure.Option(option);
}

// The selected entry's text; empty when nothing (or no existing entry) is selected.
inline std::string_view OptionText(const FigureRecord& figure, FigureOption option) {
    return OptionEntryText(option, figure.Option(option));
}

}  // namespace figcalc::testing_support
