#include "worth_cells.h"

#include <algorithm>

#include "catalogues.h"
#include "figure_comparison.h"
#include "heat_palette.h"

namespace figcalc::ui {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

HeatLine StepLine(const std::optional<CostStep>& step, std::string_view decimalSeparator) {
    if (!step) return {};
    return {CostChangeText(step->change, decimalSeparator), HeatLevel(step->change)};
}

// The worth of an option's entry at `position`: none for the entry chosen.
const EntryWorth* EntryAt(const OptionWorth& option, int position) {
    const auto found =
        std::find_if(option.others.begin(), option.others.end(),
                     [position](const EntryWorth& entry) { return entry.position == position; });
    return found == option.others.end() ? nullptr : &*found;
}

FigureOption OptionAt(int option) {
    return kOptionsInWindowOrder[static_cast<std::size_t>(option)];
}

int EntryCount(FigureOption option) {
    return static_cast<int>(OptionEntries(option).size());
}

int Selected(const TuningFigure& figure, FigureOption option) {
    return figure.options[static_cast<std::size_t>(option)];
}

QString EntryName(FigureOption option, int position) {
    const std::string_view name = OptionEntryText(option, position);
    return name.empty() ? QStringLiteral("nothing") : FromUtf8(name);
}

QString Amount(CostAmount cost, std::string_view decimalSeparator) {
    return QString::fromStdString(AmountText(cost, decimalSeparator));
}

QString Change(CostChange change, std::string_view decimalSeparator) {
    return QString::fromStdString(CostChangeText(change, decimalSeparator));
}

// The step to `value` and what it gives: "8 gives 57.5 (+0.84)".
QString StepWords(std::uint64_t value, const CostStep& step, std::string_view decimalSeparator) {
    return QStringLiteral("%1 gives %2 (%3)")
        .arg(value)
        .arg(Amount(step.cost, decimalSeparator), Change(step.change, decimalSeparator));
}

}  // namespace

int MostOptionEntries() {
    int most = 0;
    for (FigureOption option : kOptionsInWindowOrder)
        most = std::max(most, EntryCount(option));
    return most;
}

std::vector<HeatCell> DialCells(const WorthShown& shown, const MarkColour& markColour) {
    std::vector<HeatCell> cells(kStatRowCount * kClickCount);
    auto cell = cells.begin();
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click, ++cell) {
            const CellWorth& worth = shown.worth.Cell(row, click);
            cell->lines = {StepLine(worth.up, shown.decimalSeparator),
                           StepLine(worth.down, shown.decimalSeparator)};
            const TuningCell& current = shown.figure.Cell(row, click);
            if (const int code = ListedAbilityCode(row, current.code); code > 0) {
                cell->bold = true;
                cell->stripe = markColour(row, code);
            }
            cell->cornered = shown.kept != nullptr &&
                             FigureComparison::Differs(row, shown.kept->Cell(row, click), current);
        }
    }
    return cells;
}

std::vector<HeatCell> OptionCells(const WorthShown& shown) {
    const int rows = MostOptionEntries();
    std::vector<HeatCell> cells(static_cast<std::size_t>(rows) * kOptionsInWindowOrder.size());
    auto cell = cells.begin();
    for (int position = 0; position < rows; ++position) {
        for (std::size_t k = 0; k < kOptionsInWindowOrder.size(); ++k, ++cell) {
            const FigureOption option = kOptionsInWindowOrder[k];
            if (position >= EntryCount(option)) {
                cell->present = false;
                continue;
            }
            cell->lines[0].text = std::string(OptionEntryText(option, position));
            if (const EntryWorth* entry = EntryAt(shown.worth.options[k], position)) {
                cell->lines[1] = {AmountText(entry->step.cost, shown.decimalSeparator),
                                  HeatLevel(entry->step.change)};
                continue;
            }
            // The entry chosen: the figure's own cost, framed.
            cell->lines[1].text = AmountText(shown.worth.cost, shown.decimalSeparator);
            cell->bold = true;
            cell->framed = true;
            cell->cornered = shown.kept != nullptr &&
                             Selected(*shown.kept, option) != Selected(shown.figure, option);
        }
    }
    return cells;
}

CellWords DialCellWords(const WorthShown& shown, StatRow row, int click) {
    const std::string_view sep = shown.decimalSeparator;
    const CellWorth& worth = shown.worth.Cell(row, click);
    const TuningCell& current = shown.figure.Cell(row, click);
    const QString place = QStringLiteral("%1, click %2").arg(FromUtf8(StatRowName(row))).arg(click);
    CellWords words;
    if (worth.up) {
        const std::uint64_t value = current.PlainValue();
        words.text = FromUtf8(CellWorthText(worth, sep));
        words.description = QStringLiteral("%1 at %2: %3")
                                .arg(place)
                                .arg(value)
                                .arg(StepWords(value + 1, *worth.up, sep));
        words.description += worth.down
                                 ? QStringLiteral(", ") + StepWords(value - 1, *worth.down, sep)
                                 : QStringLiteral(", nothing below 0");
    } else {
        words.text = QStringLiteral("not stepped");
        words.description = place + QStringLiteral(" holds no whole number: it has no steps");
    }
    if (const int code = ListedAbilityCode(row, current.code); code > 0) {
        const QString ability = FromUtf8(SpecialAbilities(row)[static_cast<std::size_t>(code)]);
        words.text += QStringLiteral(", ") + ability;
        words.description += QStringLiteral(". Marked ") + ability;
    }
    if (shown.kept != nullptr &&
        FigureComparison::Differs(row, shown.kept->Cell(row, click), current)) {
        words.text += QStringLiteral(", differs from the kept figure");
        words.description += QStringLiteral(". Differs from the kept figure");
    }
    return words;
}

CellWords OptionCellWords(const WorthShown& shown, int option, int position) {
    const FigureOption which = OptionAt(option);
    if (position >= EntryCount(which)) return {};
    const std::string_view sep = shown.decimalSeparator;
    const QString name = FromUtf8(OptionName(which));
    const QString entry = EntryName(which, position);
    const int selected = Selected(shown.figure, which);
    CellWords words;
    if (const EntryWorth* worth =
            EntryAt(shown.worth.options[static_cast<std::size_t>(option)], position)) {
        const QString cost = Amount(worth->step.cost, sep);
        words.text = QStringLiteral("%1: %2").arg(entry, cost);
        words.description = QStringLiteral("%1 %2 in place of %3 gives %4 (%5)")
                                .arg(name, entry, EntryName(which, selected), cost,
                                     Change(worth->step.change, sep));
        return words;
    }
    const QString cost = Amount(shown.worth.cost, sep);
    words.text = QStringLiteral("%1, chosen: %2").arg(entry, cost);
    words.description = QStringLiteral("%1 is %2: the figure costs %3").arg(name, entry, cost);
    if (shown.kept != nullptr && Selected(*shown.kept, which) != selected) {
        words.text += QStringLiteral(", differs from the kept figure");
        words.description += QStringLiteral(". The kept figure has ") +
                             EntryName(which, Selected(*shown.kept, which));
    }
    return words;
}

}  // namespace figcalc::ui
