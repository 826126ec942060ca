#include "tuning_figure.h"

#include <algorithm>

#include "catalogues.h"
#include "figure_cost.h"
#include "reading_rule.h"

namespace figcalc {
namespace {

template <typename Char>
bool AllPlainDigits(std::basic_string_view<Char> text) {
    // Up to 15 digits a whole number is exact in a double, and so are one more and one less.
    if (text.empty() || text.size() > detail::kExactDigits) return false;
    return std::all_of(text.begin(), text.end(), [](Char c) { return c >= '0' && c <= '9'; });
}

std::optional<double> Read(std::string_view text) {
    double value = 0;
    if (!TryReadNumber(text, value)) return std::nullopt;
    return value;
}

constexpr std::array<std::string_view, kFigureOptionCount> kOptionNames = {
    "Faction", "Cavalry", "Arrows", "Arc", "Range"};  // indexed by FigureOption

}  // namespace

bool IsPlainNumber(std::string_view valueText) {
    return AllPlainDigits(valueText);
}

bool IsPlainNumber(std::u16string_view valueText) {
    return AllPlainDigits(valueText);
}

TuningCell ReadTuningCell(std::string_view valueText, std::string_view codeText) {
    return {Read(valueText), Read(codeText), IsPlainNumber(valueText)};
}

TuningCell ReadTuningCell(std::optional<double> value, bool plain, std::string_view codeText) {
    return {value, Read(codeText), plain && value.has_value()};
}

TuningFigure ReadTuningFigure(const FigureRecord& figure) {
    TuningFigure tuning;
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            const DialCell& cell = figure.Cell(row, click);
            tuning.Cell(row, click) = ReadTuningCell(cell.valueText, cell.codeText);
        }
    }
    tuning.options = figure.options;
    return tuning;
}

std::string_view OptionName(FigureOption option) {
    return kOptionNames[static_cast<std::size_t>(option)];
}

int ListedAbilityCode(StatRow row, std::optional<double> code) {
    const double listed = static_cast<double>(SpecialAbilities(row).size());
    if (!code || !(*code >= 0 && *code < listed)) return 0;  // also refuses NaN
    const int position = static_cast<int>(*code);
    return position == *code ? position : 0;
}

ChangePricer::ChangePricer(const TuningFigure& figure) : figure_(figure) {
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            dial_[static_cast<std::size_t>(row)][static_cast<std::size_t>(click - 1)] =
                figure_.Cell(row, click).Numbers();
        }
    }
    reading_.emplace(dial_, figure_.options);
    if (reading_->Failed()) reading_.reset();
    current_ = Price();
}

CostAmount ChangePricer::Price() const {
    return reading_ ? FigureCost(*reading_) : PriceAfresh();
}

CostAmount ChangePricer::PriceAfresh() const {
    return FigureCost(FigureReading(dial_, figure_.options));
}

CostAmount ChangePricer::WithCell(StatRow row, int click, const CellNumbers& changed) {
    CellNumbers& cell = dial_[static_cast<std::size_t>(row)][static_cast<std::size_t>(click - 1)];
    const CellNumbers kept = cell;
    if (reading_ && changed.readable) {
        reading_->SetCell(row, click, changed);
        const CostAmount cost = FigureCost(*reading_);
        reading_->SetCell(row, click, kept);
        return cost;
    }
    cell = changed;
    const CostAmount cost = PriceAfresh();
    cell = kept;
    return cost;
}

CostAmount ChangePricer::WithValue(StatRow row, int click, double value) {
    const TuningCell& cell = figure_.Cell(row, click);
    return WithCell(row, click, {value, cell.code.value_or(0), cell.code.has_value()});
}

CostAmount ChangePricer::WithCode(StatRow row, int click, int code) {
    const TuningCell& cell = figure_.Cell(row, click);
    return WithCell(row, click,
                    {cell.value.value_or(0), static_cast<double>(code), cell.value.has_value()});
}

CostAmount ChangePricer::WithOption(FigureOption option, int position) {
    int& selected = figure_.options[static_cast<std::size_t>(option)];
    const int kept = selected;
    if (reading_) {
        reading_->SetOption(option, position);
        const CostAmount cost = FigureCost(*reading_);
        reading_->SetOption(option, kept);
        return cost;
    }
    selected = position;
    const CostAmount cost = Price();
    selected = kept;
    return cost;
}

}  // namespace figcalc
