#include "figure_record.h"

#include "catalogues.h"

namespace figcalc {

FigureRecord StartFigure() {
    FigureRecord figure;
    figure.options.fill(0);
    return figure;
}

std::string_view OptionEntryText(FigureOption option, int position) {
    const auto entries = OptionEntries(option);
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return {};
    return entries[static_cast<std::size_t>(position)];
}

}  // namespace figcalc
