#include "figure_record.h"

#include "catalogues.h"
#include "reading_rule.h"

namespace figcalc {

FigureRecord StartFigure() {
    FigureRecord figure;
    figure.options.fill(0);
    return figure;
}

std::optional<double> CellValue(const FigureRecord& figure, StatRow row, int click) {
    return ReadNumber(figure.Cell(row, click).valueText);
}

std::optional<double> AbilityCode(const FigureRecord& figure, StatRow row, int click) {
    return ReadNumber(figure.Cell(row, click).codeText);
}

std::optional<double> WeightedAbilityCount(const FigureRecord& figure, StatRow row, double code) {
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

int OptionPosition(const FigureRecord& figure, FigureOption option) {
    return figure.Option(option);
}

std::string_view OptionText(const FigureRecord& figure, FigureOption option) {
    return OptionEntryText(option, figure.Option(option));
}

std::string_view OptionEntryText(FigureOption option, int position) {
    const auto entries = OptionEntries(option);
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return {};
    return entries[static_cast<std::size_t>(position)];
}

}  // namespace figcalc
