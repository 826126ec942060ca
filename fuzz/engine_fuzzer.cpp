// The whole engine on arbitrary figures: it never crashes nor trips a sanitizer, and the cost
// is 0 or an amount of whole cents whose text reads back as the same amount.
//
// The input: five bytes for the option positions (-1 to past the last entry), then the cell
// texts, value text and code text of each cell in turn, separated by 0xFF bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "figure_cost.h"
#include "reading_rule.h"

namespace {

figcalc::FigureRecord FigureFrom(std::string_view input) {
    figcalc::FigureRecord figure = figcalc::StartFigure();
    for (int option = 0; option < figcalc::kFigureOptionCount && !input.empty(); ++option) {
        figure.options[option] = static_cast<unsigned char>(input[0]) % 14 - 1;  // -1..12
        input.remove_prefix(1);
    }
    for (auto& row : figure.dial) {
        for (figcalc::DialCell& cell : row) {
            for (std::string* text : {&cell.valueText, &cell.codeText}) {
                if (input.empty()) return figure;
                const std::size_t end = input.find('\xFF');
                *text = std::string(input.substr(0, end));
                input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
            }
        }
    }
    return figure;
}

[[noreturn]] void Fail(const char* what, std::int64_t tenThousandths) {
    std::fprintf(stderr, "%s: %lld ten-thousandths\n", what,
                 static_cast<long long>(tenThousandths));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const figcalc::FigureRecord figure =
        FigureFrom(std::string_view(reinterpret_cast<const char*>(data), size));
    const figcalc::CostAmount cost = figcalc::FigureCost(figure);
    // Priced from each cell's numbers read beforehand, as the window does, it costs the same.
    figcalc::DialNumbers dial;
    for (int row = 0; row < figcalc::kStatRowCount; ++row) {
        for (int click = 0; click < figcalc::kClickCount; ++click) {
            const figcalc::DialCell& cell = figure.dial[row][click];
            dial[row][click] = figcalc::ReadCell(cell.valueText, cell.codeText);
        }
    }
    const figcalc::CostAmount fromNumbers =
        figcalc::FigureCost(figcalc::FigureReading(dial, figure.options));
    if (fromNumbers != cost) Fail("priced from read cells, it costs", fromNumbers.tenThousandths);
    if (cost.tenThousandths % 100 != 0) Fail("more than two decimals", cost.tenThousandths);
    const std::string text = figcalc::AmountText(cost, ".");
    const std::optional<double> readBack = figcalc::ReadNumber(text);
    if (!readBack) Fail("its text does not read", cost.tenThousandths);
    const std::optional<figcalc::CostAmount> again = figcalc::RoundToCents(*readBack);
    if (!again || *again != cost) Fail("its text reads as another amount", cost.tenThousandths);
    return 0;
}
