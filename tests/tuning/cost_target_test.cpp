// The changes nearest a target cost: each priced as the engine prices the changed figure from
// its texts, none missing, in the documented order, and their texts.
#include "cost_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "catalogues.h"
#include "cost_change.h"
#include "figure_cost.h"
#include "tuning_figures.h"

namespace figcalc {
namespace {

using namespace testing_support;

constexpr std::size_t kEvery = std::numeric_limits<std::size_t>::max();

using ChangeKey = std::tuple<ChangeKind, int, int, int, std::int64_t, std::int64_t>;

ChangeKey KeyOf(const FigureChange& change) {
    return {change.kind,  static_cast<int>(change.row),
            change.click, static_cast<int>(change.option),
            change.from,  change.to};
}

// Every single change the rule names, each priced from the changed figure's texts, those that
// change the cost only. The rule as it reads: 0..99 and v - 20..v + 20 for a plain value v, each
// other ability of the row, each other entry of an option.
std::map<ChangeKey, CostAmount> EveryChangePriced(const FigureRecord& figure) {
    const CostAmount current = FigureCost(figure);
    std::map<ChangeKey, CostAmount> priced;
    const auto add = [&](const FigureChange& change) {
        FigureRecord changed = figure;
        ApplyChange(change, changed);
        const CostAmount cost = FigureCost(changed);
        if (cost != current) priced[KeyOf(change)] = cost;
    };
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            const DialCell& cell = figure.Cell(row, click);
            if (IsPlainNumber(cell.valueText)) {
                const auto v = static_cast<std::int64_t>(std::stoull(cell.valueText));
                std::set<std::int64_t> values;
                for (std::int64_t to = 0; to <= 99; ++to)
                    values.insert(to);
                for (std::int64_t to = std::max<std::int64_t>(0, v - 20); to <= v + 20; ++to)
                    values.insert(to);
                values.erase(v);
                for (std::int64_t to : values)
                    add({ChangeKind::Value, row, click, FigureOption::Faction, v, to});
            }
            std::int64_t from = 0;
            const auto& names = SpecialAbilities(row);
            for (std::size_t code = 1; code < names.size(); ++code) {
                if (cell.codeText == std::to_string(code)) from = static_cast<std::int64_t>(code);
            }
            for (std::size_t code = 0; code < names.size(); ++code) {
                if (static_cast<std::int64_t>(code) == from) continue;
                add({ChangeKind::Ability, row, click, FigureOption::Faction, from,
                     static_cast<std::int64_t>(code)});
            }
        }
    }
    for (FigureOption option : kOptionsInWindowOrder) {
        for (int position = 0; position < static_cast<int>(OptionEntries(option).size());
             ++position) {
            if (position == figure.Option(option)) continue;
            add({ChangeKind::Option, StatRow::Speed, 1, option, figure.Option(option), position});
        }
    }
    return priced;
}

void ExpectSuggestionsOfPricedChanges(const NamedFigure& named, CostAmount target) {
    SCOPED_TRACE(named.what + ", target " + AmountText(target, "."));
    const std::vector<Suggestion> suggestions =
        SuggestChanges(ReadTuningFigure(named.figure), target, kEvery);
    const std::map<ChangeKey, CostAmount> expected = EveryChangePriced(named.figure);
    std::map<ChangeKey, CostAmount> listed;
    for (const Suggestion& suggestion : suggestions)
        listed[KeyOf(suggestion.change)] = suggestion.cost;
    EXPECT_EQ(listed.size(), suggestions.size()) << "a change is listed twice";
    EXPECT_EQ(listed, expected);
    // Nearest first; of two as near, the lower cost first.
    for (std::size_t k = 1; k < suggestions.size(); ++k) {
        const auto before = std::make_pair(Distance(suggestions[k - 1].cost, target),
                                           suggestions[k - 1].cost.tenThousandths);
        const auto after = std::make_pair(Distance(suggestions[k].cost, target),
                                          suggestions[k].cost.tenThousandths);
        ASSERT_LE(before, after) << SuggestionText(suggestions[k - 1], ".") << " before "
                                 << SuggestionText(suggestions[k], ".");
    }
}

// Below, at and above the figure's cost, and far from it.
std::vector<CostAmount> TargetsFor(const FigureRecord& figure) {
    const std::int64_t cost = FigureCost(figure).tenThousandths;
    return {CostAmount{cost}, CostAmount{cost - 50'000}, CostAmount{cost + 12'300},
            CostAmount{1'000'000}};
}

TEST(CostTarget, SuggestsEveryChangeOfWorkedFiguresAsPriced) {
    for (const NamedFigure& figure : WorkedFigures()) {
        for (CostAmount target : TargetsFor(figure.figure))
            ExpectSuggestionsOfPricedChanges(figure, target);
    }
}

TEST(CostTarget, SuggestsEveryChangeOfRandomFiguresAsPriced) {
    std::mt19937 random(7);
    for (const NamedFigure& figure : RandomFigures(31337, 25)) {
        const std::int64_t cost = FigureCost(figure.figure).tenThousandths;
        const CostAmount target{
            cost +
            std::uniform_int_distribution<std::int64_t>(-300'000, 300'000)(random) / 100 * 100};
        ExpectSuggestionsOfPricedChanges(figure, target);
    }
}

std::vector<std::string> Texts(const std::vector<Suggestion>& suggestions) {
    std::vector<std::string> texts;
    for (const Suggestion& suggestion : suggestions)
        texts.push_back(SuggestionText(suggestion, "."));
    return texts;
}

TEST(CostTarget, BreaksTiesByCostThenByTheOrderOfTrying) {
    // Speed 6 everywhere costs 6; one down gives 5.92 and one up 6.08 on every click, both
    // 0.08 from 6: the lower cost first, then the clicks in order.
    const std::vector<Suggestion> fromSix =
        SuggestChanges(ReadTuningFigure(Figure().Values(kSpeed, "6")), CostAmount{60'000}, 24);
    std::vector<std::string> expected;
    for (const char* step : {"5 gives 5.92", "7 gives 6.08"}) {
        for (int click = 1; click <= kClickCount; ++click)
            expected.push_back("Speed, click " + std::to_string(click) + ": 6 -> " + step);
    }
    EXPECT_EQ(Texts(fromSix), expected);

    // Attack against a Damage of 0.1 over 15 inches: 1 and 2 both give 0.01, and the value
    // nearer the cell's own comes first.
    const FigureRecord faint = Figure().Value(kDamage, 1, "0.1");
    EXPECT_EQ(Texts(SuggestChanges(ReadTuningFigure(faint), CostAmount{100}, 3)),
              (std::vector<std::string>{"Attack, click 1: 0 -> 1 gives 0.01",
                                        "Attack, click 1: 0 -> 2 gives 0.01",
                                        "Attack, click 1: 0 -> 3 gives 0.02"}));
}

TEST(CostTarget, KeepsTheNearestUpToTheLimit) {
    const TuningFigure figure = ReadTuningFigure(ReadmeFigure());
    const CostAmount target{500'000};
    const std::vector<Suggestion> every = SuggestChanges(figure, target, kEvery);
    ASSERT_GT(every.size(), kDefaultSuggestionLimit);
    for (std::size_t limit :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, kDefaultSuggestionLimit}) {
        const std::vector<Suggestion> nearest = SuggestChanges(figure, target, limit);
        ASSERT_EQ(nearest.size(), limit);
        for (std::size_t k = 0; k < limit; ++k) {
            EXPECT_EQ(nearest[k].change, every[k].change) << k;
            EXPECT_EQ(nearest[k].cost, every[k].cost) << k;
        }
    }
    EXPECT_EQ(SuggestChanges(figure, target).size(), kDefaultSuggestionLimit);
}

TEST(CostTarget, TriesValuesFromTheCellOutward) {
    // 150 in a cell: 130 to 170 and 0 to 99, nearest first, the lower of two as near first.
    const FigureRecord figure = Figure().Value(kSpeed, 1, "150");
    std::vector<std::int64_t> values;
    for (const Suggestion& suggestion :
         SuggestChanges(ReadTuningFigure(figure), FigureCost(figure), kEvery)) {
        if (suggestion.change.kind == ChangeKind::Value && suggestion.change.row == kSpeed &&
            suggestion.change.click == 1)
            values.push_back(suggestion.change.to);
    }
    std::vector<std::int64_t> expected;
    for (std::int64_t d = 1; d <= 20; ++d) {
        expected.push_back(150 - d);
        expected.push_back(150 + d);
    }
    for (std::int64_t v = 99; v >= 0; --v)
        expected.push_back(v);
    EXPECT_EQ(values, expected);
}

TEST(CostTarget, TextsOfChanges) {
    const struct {
        FigureChange change;
        const char* expected;
    } cases[] = {
        {{ChangeKind::Value, kAttack, 3, kFaction, 10, 8}, "Attack, click 3: 10 -> 8"},
        {{ChangeKind::Ability, kSpeed, 1, kFaction, 3, 0}, "Speed, click 1: Charge -> None"},
        {{ChangeKind::Ability, kDamage, 12, kFaction, 0, 1},
         "Damage, click 12: None -> Battle Fury"},
        {{ChangeKind::Option, kSpeed, 1, kFaction, 10, 2}, "Faction: Veilkin -> Duskmere"},
        {{ChangeKind::Option, kSpeed, 1, kRange, 3, 4}, "Range: 8\" -> 10\""},
        {{ChangeKind::Option, kSpeed, 1, FigureOption::Arc, 0, 2}, "Arc: 90\u00B0 -> 270\u00B0"},
        {{ChangeKind::Option, kSpeed, 1, kRange, kNoSelection, 0}, "Range: (none) -> 0\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeText(c.change), c.expected);
    const Suggestion suggestion{{ChangeKind::Value, kAttack, 3, kFaction, 10, 8}, {501'200}};
    EXPECT_EQ(SuggestionText(suggestion, "."), "Attack, click 3: 10 -> 8 gives 50.12");
    EXPECT_EQ(SuggestionText(suggestion, ","), "Attack, click 3: 10 -> 8 gives 50,12");
    EXPECT_EQ(SuggestionText({suggestion.change, {480'000}}, "."),
              "Attack, click 3: 10 -> 8 gives 48");
}

TEST(CostTarget, AppliedChangesGiveTheirCost) {
    // What the window does with a chosen suggestion: make it, and the cost is the one listed.
    for (const NamedFigure& named : WorkedFigures()) {
        const TuningFigure figure = ReadTuningFigure(named.figure);
        for (const Suggestion& suggestion : SuggestChanges(figure, CostAmount{250'000}, 5)) {
            FigureRecord changed = named.figure;
            ApplyChange(suggestion.change, changed);
            EXPECT_EQ(FigureCost(changed), suggestion.cost)
                << named.what << ": " << SuggestionText(suggestion, ".");
            EXPECT_NE(changed, named.figure);
        }
    }
    FigureRecord figure = StartFigure();
    ApplyChange({ChangeKind::Value, kDefense, 4, kFaction, 0, 17}, figure);
    ApplyChange({ChangeKind::Ability, kDefense, 4, kFaction, 0, 3}, figure);
    ApplyChange({ChangeKind::Option, kSpeed, 1, kRange, 0, 6}, figure);
    EXPECT_EQ(figure,
              Figure().Value(kDefense, 4, "17").Code(kDefense, 4, 3).Option(kRange, 6).Build());
}

}  // namespace
}  // namespace figcalc
