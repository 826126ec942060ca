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

// Sets `line` to the change of `step`, nothing for none. Cells are set in place, so that the
// texts of a table already shown keep their room.
void SetStep(HeatLine& line, const std::optional<CostStep>& step,
             std::string_view decimalSeparator) {
    if (!step) {
        line.text.clear();
        line.level.reset();
        return;
    }
    line.text = CostChangeText(step->change, decimalSeparator);
    line.level = HeatLevel(step->change);
}

// Whether two steps show alike: a cell shows the change, which often stays when the cost the
// step gives moves with the rest of the figure.
bool SameChange(const std::optional<CostStep>& a, const std::optional<CostStep>& b) {
    return a.has_value() == b.has_value() && (!a || a->change == b->change);
}

void Unmarked(HeatCell& cell) {
    cell.stripe.reset();
    cell.bold = false;
    cell.framed = false;
    cell.cornered = false;
    cell.present = true;
}

constexpr std::string_view kChosenText = "chosen";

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

void SetDialCells(const WorthShown& shown, const FigureWorth* before, const MarkColour& markColour,
                  std::vector<HeatCell>& cells) {
    if (cells.size() != kStatRowCount * kClickCount) {
        cells.assign(kStatRowCount * kClickCount, HeatCell());
        before = nullptr;
    }
    auto cell = cells.begin();
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click, ++cell) {
            const CellWorth& worth = shown.worth.Cell(row, click);
            Unmarked(*cell);
            // A step that is what it was keeps its text: most of a keystroke's are.
            const CellWorth* was = before ? &before->Cell(row, click) : nullptr;
            if (!was || !SameChange(was->up, worth.up))
                SetStep(cell->lines[0], worth.up, shown.decimalSeparator);
            if (!was || !SameChange(was->down, worth.down))
                SetStep(cell->lines[1], worth.down, shown.decimalSeparator);
            const TuningCell& current = shown.figure.Cell(row, click);
            if (const int code = ListedAbilityCode(row, current.code); code > 0) {
                cell->bold = true;
                if (const QColor colour = markColour(row, code); colour.isValid())
                    cell->stripe = colour.rgb();
            }
            cell->cornered = shown.kept != nullptr &&
                             FigureComparison::Differs(row, shown.kept->Cell(row, click), current);
        }
    }
}

void SetOptionCells(const WorthShown& shown, const FigureWorth* before,
                    std::vector<HeatCell>& cells) {
    const int rows = MostOptionEntries();
    const std::size_t count = static_cast<std::size_t>(rows) * kOptionsInWindowOrder.size();
    if (cells.size() != count) {
        cells.assign(count, HeatCell());
        before = nullptr;
    }
    auto cell = cells.begin();
    for (int position = 0; position < rows; ++position) {
        for (std::size_t k = 0; k < kOptionsInWindowOrder.size(); ++k, ++cell) {
            const FigureOption option = kOptionsInWindowOrder[k];
            Unmarked(*cell);
            if (position >= EntryCount(option)) {
                cell->present = false;
                continue;
            }
            if (!before) cell->lines[0].text.assign(OptionEntryText(option, position));
            if (const EntryWorth* entry = EntryAt(shown.worth.options[k], position)) {
                const EntryWorth* was = before ? EntryAt(before->options[k], position) : nullptr;
                if (!was || was->step != entry->step) {
                    cell->lines[1].text = AmountText(entry->step.cost, shown.decimalSeparator);
                    cell->lines[1].level = HeatLevel(entry->step.change);
                }
                continue;
            }
            // The entry chosen, framed. Its cost is the figure's, which the calculator shows;
            // written five times over here it would only be drawn anew on every keystroke.
            cell->lines[1].text.assign(kChosenText);
            cell->lines[1].level.reset();
            cell->bold = true;
            cell->framed = true;
            cell->cornered = shown.kept != nullptr &&
                             Selected(*shown.kept, option) != Selected(shown.figure, option);
        }
    }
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
