/*
 * Turns a figure's dial texts, or numbers read from them beforehand, into the tables of values,
 * codes and ability counts that the cost terms query. Both constructors go row by row and click by
 * click, stop at the first cell that does not read, and finish with the Arrows option. The setters
 * then keep the counts and the Arrows number in step with a changed cell or option, so they need a
 * reading that succeeded.
 */
#include "figure_reading.h"

#include <cassert>

#include "reading_rule.h"

namespace figcalc {
namespace {

// The list position a code names, or -1 for a code that names no ability (0, a fraction,
// anything outside 1..10): such a code is never counted.
int AbilityPosition(double code) {
    if (!(code >= 1 && code <= kHighestAbilityCode)) return -1;  // also rejects NaN
    // The range check comes first because converting a double outside int's range is undefined.
    const int position = static_cast<int>(code);
    return position == code ? position : -1;
}

}  // namespace

CellNumbers ReadCell(std::string_view valueText, std::string_view codeText) {
    CellNumbers numbers;
    numbers.readable =
        TryReadNumber(valueText, numbers.value) && TryReadNumber(codeText, numbers.code);
    return numbers;
}

CellNumbers ReadCell(std::optional<double> value, std::string_view codeText) {
    CellNumbers numbers;
    numbers.value = value.value_or(0);
    numbers.readable = value.has_value() && TryReadNumber(codeText, numbers.code);
    return numbers;
}

FigureReading::FigureReading(const FigureRecord& figure) : options_(figure.options) {
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            const DialCell& cell = figure.Cell(row, click);
            double& value = values_[Index(row)][click - 1];
            double& code = codes_[Index(row)][click - 1];
            if (!TryReadNumber(cell.valueText, value) || !TryReadNumber(cell.codeText, code)) {
                // The cells from here on may stay uninitialised, and the counts cover only the
                // cells before this one.
                failed_ = true;
                return;
            }
            CountAbility(row, click, code);
        }
    }
    ReadArrows();
}

FigureReading::FigureReading(const DialNumbers& dial,
                             const std::array<int, kFigureOptionCount>& options)
    : options_(options) {
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            const CellNumbers& cell = dial[Index(row)][click - 1];
            if (!cell.readable) {
                failed_ = true;
                return;
            }
            values_[Index(row)][click - 1] = cell.value;
            codes_[Index(row)][click - 1] = cell.code;
            CountAbility(row, click, cell.code);
        }
    }
    ReadArrows();
}

void FigureReading::SetCell(StatRow row, int click, const CellNumbers& cell) {
    assert(!failed_ && cell.readable);
    double& code = codes_[Index(row)][click - 1];
    // The old code must be uncounted before the assignment below overwrites it through the
    // reference.
    CountAbility(row, click, code, -1);
    values_[Index(row)][click - 1] = cell.value;
    code = cell.code;
    CountAbility(row, click, code);
}

void FigureReading::SetOption(FigureOption option, int position) {
    assert(!failed_);
    options_[static_cast<int>(option)] = position;
    // Arrows is the one option with a number derived from its position.
    if (option == FigureOption::Arrows) ReadArrows();
}

void FigureReading::CountAbility(StatRow row, int click, double code, int by) {
    // Whole counts: the order in which clicks are counted, or taken back, cannot change them.
    if (const int position = AbilityPosition(code); position > 0) {
        std::uint8_t& count = weightedCounts_[Index(row)][position];
        // A code on clicks 1, 4 and 7 counts 2 + 1 + 1 = 4; taking click 1 back adds -2.
        count = static_cast<std::uint8_t>(count + by * (click == 1 ? 2 : 1));
    }
}

void FigureReading::ReadArrows() {
    // The entries are "0".."4" or empty, which always read.
    const int position = options_[static_cast<int>(FigureOption::Arrows)];
    // Plain assignment loses no earlier failure: callers get here only while failed_ is false.
    failed_ = !TryReadNumber(OptionEntryText(FigureOption::Arrows, position), arrowsValue_);
}

}  // namespace figcalc
