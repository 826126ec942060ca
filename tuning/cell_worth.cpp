#include "cell_worth.h"

#include "catalogues.h"

namespace figcalc {
namespace {

CostStep StepTo(CostAmount from, CostAmount to) {
    return {to, ChangeBetween(from, to)};
}

CellWorth WorthOfCell(ChangePricer& pricer, const TuningCell& cell, StatRow row, int click) {
    CellWorth worth;
    if (!cell.plain) return worth;
    const std::uint64_t value = cell.PlainValue();
    // Below 10^15, so one more and one less are whole doubles too.
    worth.up =
        StepTo(pricer.Current(), pricer.WithValue(row, click, static_cast<double>(value + 1)));
    if (value > 0) {
        worth.down =
            StepTo(pricer.Current(), pricer.WithValue(row, click, static_cast<double>(value - 1)));
    }
    return worth;
}

OptionWorth WorthOfOption(ChangePricer& pricer, const TuningFigure& figure, FigureOption option) {
    OptionWorth worth{option, figure.options[static_cast<std::size_t>(option)], {}};
    const int entries = static_cast<int>(OptionEntries(option).size());
    worth.others.reserve(static_cast<std::size_t>(entries));
    for (int position = 0; position < entries; ++position) {
        if (position == worth.selected) continue;
        worth.others.push_back(
            {position, StepTo(pricer.Current(), pricer.WithOption(option, position))});
    }
    return worth;
}

void AppendField(std::string& line, std::string_view field) {
    line.push_back('\t');
    line.append(field);
}

}  // namespace

FigureWorth WorthOf(const TuningFigure& figure) {
    ChangePricer pricer(figure);
    FigureWorth worth;
    worth.cost = pricer.Current();
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            worth.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(click - 1)] =
                WorthOfCell(pricer, figure.Cell(row, click), row, click);
        }
    }
    for (std::size_t k = 0; k < kOptionsInWindowOrder.size(); ++k)
        worth.options[k] = WorthOfOption(pricer, figure, kOptionsInWindowOrder[k]);
    return worth;
}

std::string CellWorthText(const CellWorth& worth, std::string_view decimalSeparator) {
    if (!worth.up) return {};
    std::string text = CostChangeText(worth.up->change, decimalSeparator);
    if (worth.down) text.append(" / ").append(CostChangeText(worth.down->change, decimalSeparator));
    return text;
}

std::string WorthText(const FigureWorth& worth, std::string_view decimalSeparator) {
    std::string text = "Click";
    for (int click = 1; click <= kClickCount; ++click) {
        const std::string number = std::to_string(click);
        AppendField(text, number + " up");
        AppendField(text, number + " down");
    }
    text.push_back('\n');
    for (StatRow row : kStatRows) {
        text.append(StatRowName(row));
        for (int click = 1; click <= kClickCount; ++click) {
            const CellWorth& cell = worth.Cell(row, click);
            AppendField(text, cell.up ? CostChangeText(cell.up->change, decimalSeparator) : "");
            AppendField(text, cell.down ? CostChangeText(cell.down->change, decimalSeparator) : "");
        }
        text.push_back('\n');
    }
    for (const OptionWorth& option : worth.options) {
        text.append(OptionName(option.option));
        for (const EntryWorth& entry : option.others) {
            AppendField(text, OptionEntryText(option.option, entry.position));
            AppendField(text, AmountText(entry.step.cost, decimalSeparator));
        }
        text.push_back('\n');
    }
    text.append("Figure Cost\t").append(AmountText(worth.cost, decimalSeparator)).append("\n");
    return text;
}

}  // namespace figcalc
