// The numbers of a figure record, read once at the start of a cost computation.
//
// Every term of the cost reads cells, codes and options; reading each text once into this
// snapshot (rather than once per term) keeps a recompute far below a keystroke's time while
// still seeing the record exactly as it is at the moment of computing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "figure_record.h"

namespace figcalc {

// Codes are positions in a row's special-ability list: 0 (none) to 10.
inline constexpr int kHighestAbilityCode = 10;

// One cell's value text and code text, read as numbers. A window that reads a cell's texts
// when they change, and keeps what it read, prices the figure from these: a long text is then
// read once, not on every change of another cell.
struct CellNumbers {
    double value = 0;
    double code = 0;
    bool readable = true;  // false when a text holds a number beyond the double range
};
CellNumbers ReadCell(std::string_view valueText, std::string_view codeText);
// The same with the value text read beforehand (no value: beyond the double range).
CellNumbers ReadCell(std::optional<double> value, std::string_view codeText);

using DialNumbers = std::array<std::array<CellNumbers, kClickCount>, kStatRowCount>;

class FigureReading {
  public:
    // Reads every cell of the figure. The reading has failed when a value text or code text
    // holds a number beyond the double range; a failed reading must not be priced.
    explicit FigureReading(const FigureRecord& figure);
    // The same reading from the cells' numbers, read beforehand, and the option positions.
    FigureReading(const DialNumbers& dial, const std::array<int, kFigureOptionCount>& options);
    bool Failed() const { return failed_; }

    // One cell's numbers, or one option's position, changed in place: the reading is then the
    // one made afresh with them, at a tenth of the cost, for pricing many figures that each
    // differ from one figure in one place. A failed reading is never changed, nor a cell set
    // to numbers that do not read.
    void SetCell(StatRow row, int click, const CellNumbers& cell);
    void SetOption(FigureOption option, int position);

    // click is 1..12.
    double CellValue(StatRow row, int click) const { return values_[Index(row)][click - 1]; }
    double AbilityCode(StatRow row, int click) const { return codes_[Index(row)][click - 1]; }
    bool Bears(StatRow row, int click, int code) const { return AbilityCode(row, click) == code; }

    // Clicks 2..12 bearing the code count 1 each, click 1 counts 2; code is 1..10.
    double WeightedAbilityCount(StatRow row, int code) const {
        return weightedCounts_[Index(row)][code];  // exact as a double
    }

    int OptionPosition(FigureOption option) const { return options_[static_cast<int>(option)]; }

    // The Arrows entry's text read as a number (no selection reads 0).
    double ArrowsValue() const { return arrowsValue_; }

  private:
    static constexpr int Index(StatRow row) { return static_cast<int>(row); }

    // Counts the ability a cell's code names, if any; `by` -1 takes the count back.
    void CountAbility(StatRow row, int click, double code, int by = 1);
    void ReadArrows();

    // The constructor writes every value and code before anything can read them, so they are
    // left uninitialised rather than cleared first: clearing them would cost a tenth of a
    // whole cost computation. A failed reading is never priced.
    using RowNumbers = std::array<double, kClickCount>;
    std::array<RowNumbers, kStatRowCount> values_;
    std::array<RowNumbers, kStatRowCount> codes_;
    // Whole counts 0..13, turned into doubles when read.
    std::array<std::array<std::uint8_t, kHighestAbilityCode + 1>, kStatRowCount> weightedCounts_{};
    std::array<int, kFigureOptionCount> options_{};
    double arrowsValue_ = 0;
    bool failed_ = false;
};

}  // namespace figcalc
