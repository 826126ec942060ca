#include "cost_target.h"

#include <algorithm>
#include <array>

#include "catalogues.h"
#include "cost_change.h"

namespace figcalc {
namespace {

// 0 to 99 and v - 20 to v + 20 hold at most 100 + 41 values.
constexpr std::size_t kMostTriedValues =
    (kHighestTriedValue - kLowestTriedValue + 1) + 2 * kTriedValueReach + 1;

struct TriedValues {
    std::array<std::uint64_t, kMostTriedValues> values;
    std::size_t count = 0;

    void Add(std::uint64_t value) { values[count++] = value; }
};

// The most changes a figure has: each cell at its most values and every other ability of the
// longest list (codes 0 to 10), and every entry of every option. Made room for at once, the
// list never grows while it is filled.
std::size_t MostChanges() {
    std::size_t changes =
        kStatRowCount * kClickCount * (kMostTriedValues + std::size_t{kHighestAbilityCode});
    for (FigureOption option : kOptionsInWindowOrder)
        changes += OptionEntries(option).size();
    return changes;
}

// The values a cell of value v is tried at, nearest to v first, the lower of two as near first.
TriedValues ValuesToTry(std::uint64_t v) {
    TriedValues tried;
    for (std::uint64_t d = 1; d <= kTriedValueReach; ++d) {
        if (v >= kLowestTriedValue + d) tried.Add(v - d);
        tried.Add(v + d);
    }
    // Then what is left of 0..99 on either side, beyond the reach: a merge by distance.
    const std::uint64_t reach = kTriedValueReach + 1;
    bool anyBelow = v >= kLowestTriedValue + reach;
    std::uint64_t below = anyBelow ? std::min(kHighestTriedValue, v - reach) : 0;
    std::uint64_t above = v + reach;
    while (anyBelow || above <= kHighestTriedValue) {
        const bool takeBelow = anyBelow && (above > kHighestTriedValue || v - below <= above - v);
        if (takeBelow) {
            tried.Add(below);
            anyBelow = below > kLowestTriedValue;
            --below;
        } else {
            tried.Add(above++);
        }
    }
    return tried;
}

// A change priced, with what orders it: distance, then cost, then the order of trying.
struct Candidate {
    std::uint64_t distance;
    std::int64_t cost;
    std::uint32_t tried;
    FigureChange change;
};

bool Nearer(const Candidate& a, const Candidate& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.cost != b.cost) return a.cost < b.cost;
    return a.tried < b.tried;
}

class CandidateList {
  public:
    CandidateList(CostAmount current, CostAmount target) : current_(current), target_(target) {
        candidates_.reserve(MostChanges());
    }

    void Add(const FigureChange& change, CostAmount cost) {
        const auto tried = tried_++;
        if (cost == current_) return;
        candidates_.push_back({Distance(cost, target_), cost.tenThousandths, tried, change});
    }

    std::vector<Suggestion> Nearest(std::size_t limit) {
        const std::size_t kept = std::min(limit, candidates_.size());
        std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<long>(kept),
                          candidates_.end(), Nearer);
        std::vector<Suggestion> suggestions;
        suggestions.reserve(kept);
        for (std::size_t k = 0; k < kept; ++k)
            suggestions.push_back({candidates_[k].change, CostAmount{candidates_[k].cost}});
        return suggestions;
    }

  private:
    CostAmount current_;
    CostAmount target_;
    std::uint32_t tried_ = 0;
    std::vector<Candidate> candidates_;
};

void TryCell(ChangePricer& pricer, const TuningCell& cell, StatRow row, int click,
             CandidateList& list) {
    FigureChange change{ChangeKind::Value, row, click, FigureOption::Faction, 0, 0};
    if (cell.plain) {
        change.from = static_cast<std::int64_t>(cell.PlainValue());
        const TriedValues tried = ValuesToTry(cell.PlainValue());
        for (std::size_t k = 0; k < tried.count; ++k) {
            change.to = static_cast<std::int64_t>(tried.values[k]);
            list.Add(change, pricer.WithValue(row, click, static_cast<double>(tried.values[k])));
        }
    }
    change.kind = ChangeKind::Ability;
    change.from = ListedAbilityCode(row, cell.code);
    const int codes = static_cast<int>(SpecialAbilities(row).size());
    for (int code = 0; code < codes; ++code) {
        if (code == change.from) continue;
        change.to = code;
        list.Add(change, pricer.WithCode(row, click, code));
    }
}

void TryOption(ChangePricer& pricer, int selected, FigureOption option, CandidateList& list) {
    FigureChange change{ChangeKind::Option, StatRow::Speed, 1, option, selected, 0};
    const int entries = static_cast<int>(OptionEntries(option).size());
    for (int position = 0; position < entries; ++position) {
        if (position == selected) continue;
        change.to = position;
        list.Add(change, pricer.WithOption(option, position));
    }
}

std::string AbilityName(StatRow row, std::int64_t code) {
    return std::string(SpecialAbilities(row)[static_cast<std::size_t>(code)]);
}

std::string EntryName(FigureOption option, std::int64_t position) {
    const std::string_view text = OptionEntryText(option, static_cast<int>(position));
    return text.empty() ? "(none)" : std::string(text);
}

}  // namespace

std::string NewCellText(const FigureChange& change) {
    return std::to_string(change.to);
}

void ApplyChange(const FigureChange& change, FigureRecord& figure) {
    switch (change.kind) {
        case ChangeKind::Value:
            figure.Cell(change.row, change.click).valueText = NewCellText(change);
            break;
        case ChangeKind::Ability:
            figure.Cell(change.row, change.click).codeText = NewCellText(change);
            break;
        case ChangeKind::Option:
            figure.Option(change.option) = static_cast<int>(change.to);
            break;
    }
}

std::string ChangeText(const FigureChange& change) {
    std::string text;
    std::string from;
    std::string to;
    switch (change.kind) {
        case ChangeKind::Value:
        case ChangeKind::Ability:
            text.append(StatRowName(change.row))
                .append(", click ")
                .append(std::to_string(change.click));
            if (change.kind == ChangeKind::Value) {
                from = std::to_string(change.from);
                to = std::to_string(change.to);
            } else {
                from = AbilityName(change.row, change.from);
                to = AbilityName(change.row, change.to);
            }
            break;
        case ChangeKind::Option:
            text.append(OptionName(change.option));
            from = EntryName(change.option, change.from);
            to = EntryName(change.option, change.to);
            break;
    }
    return text.append(": ").append(from).append(" -> ").append(to);
}

std::string SuggestionText(const Suggestion& suggestion, std::string_view decimalSeparator) {
    return ChangeText(suggestion.change)
        .append(" gives ")
        .append(AmountText(suggestion.cost, decimalSeparator));
}

std::vector<Suggestion> SuggestChanges(const TuningFigure& figure, CostAmount target,
                                       std::size_t limit) {
    ChangePricer pricer(figure);
    CandidateList list(pricer.Current(), target);
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click)
            TryCell(pricer, figure.Cell(row, click), row, click, list);
    }
    for (FigureOption option : kOptionsInWindowOrder)
        TryOption(pricer, figure.options[static_cast<std::size_t>(option)], option, list);
    return list.Nearest(limit);
}

}  // namespace figcalc
