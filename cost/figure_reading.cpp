#include "figure_reading.h"

#include "reading_rule.h"

namespace figcalc {
namespace {

// The list position a code names, or -1 for a code that names no ability (0, a fraction,
// anything outside 1..10): such a code is never counted.
int AbilityPosition(double code) {
    if (!(code >= 1 && code <= kHighestAbilityCode)) return -1;  // also rejects NaN
    const int position = static_cast<int>(code);
    return position == code ? position : -1;
}

}  // namespace

FigureReading::FigureReading(const FigureRecord& figure) : options_(figure.options) {
    for (StatRow row : kStatRows) {
        auto& counts = weightedCounts_[Index(row)];
        for (int click = 1; click <= kClickCount; ++click) {
            const DialCell& cell = figure.Cell(row, click);
            double& value = values_[Index(row)][click - 1];
            double& code = codes_[Index(row)][click - 1];
            if (!TryReadNumber(cell.valueText, value) || !TryReadNumber(cell.codeText, code)) {
                failed_ = true;
                return;
            }
            // Whole counts: the order in which clicks are counted cannot change them.
            if (const int position = AbilityPosition(code); position > 0) {
                counts[position] += click == 1 ? 2 : 1;
            }
        }
    }
    // The entries are "0".."4" or empty, which always read.
    failed_ = !TryReadNumber(OptionText(figure, FigureOption::Arrows), arrowsValue_);
}

}  // namespace figcalc
