// How long the tuning takes on a full figure: the worth of every cell and option (the grid a
// window redraws after each change), the changes nearest a target (which must stay under 10 ms),
// and two figures compared term by term.
#include <benchmark/benchmark.h>

#include <limits>

#include "cell_worth.h"
#include "cost_breakdown.h"
#include "cost_comparison.h"
#include "cost_target.h"
#include "figure_cost.h"
#include "full_figure.h"

namespace figcalc {
namespace {

// The full figure with every value at `value`: at 120 or more each cell is tried at 140
// values (0 to 99 and 20 either side), the most a cell can be.
FigureRecord FullFigureAt(const char* value) {
    FigureRecord figure = FullFigure();
    for (auto& row : figure.dial) {
        for (DialCell& cell : row)
            cell.valueText = value;
    }
    return figure;
}

void BM_ReadTuningFigure(benchmark::State& state) {
    const FigureRecord figure = FullFigure();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTuningFigure(figure));
}
BENCHMARK(BM_ReadTuningFigure);

// 96 steps and 23 option entries, each a whole cost computation.
void BM_WorthOfFullFigure(benchmark::State& state) {
    const TuningFigure figure = ReadTuningFigure(FullFigure());
    for (auto _ : state)
        benchmark::DoNotOptimize(WorthOf(figure));
}
BENCHMARK(BM_WorthOfFullFigure)->Unit(benchmark::kMicrosecond);

void BM_WorthOfFullFigureAsText(benchmark::State& state) {
    const FigureWorth worth = WorthOf(ReadTuningFigure(FullFigure()));
    for (auto _ : state)
        benchmark::DoNotOptimize(WorthText(worth, "."));
}
BENCHMARK(BM_WorthOfFullFigureAsText)->Unit(benchmark::kMicrosecond);

// range(0): how many of the nearest are kept (0 for all of them, sorted).
void SuggestFor(benchmark::State& state, const FigureRecord& record) {
    const TuningFigure figure = ReadTuningFigure(record);
    const CostAmount target{FigureCost(record).tenThousandths - 50'000};
    const auto limit = state.range(0) == 0 ? std::numeric_limits<std::size_t>::max()
                                           : static_cast<std::size_t>(state.range(0));
    std::size_t listed = 0;
    for (auto _ : state) {
        const std::vector<Suggestion> suggestions = SuggestChanges(figure, target, limit);
        listed = suggestions.size();
        benchmark::DoNotOptimize(suggestions.data());
    }
    state.counters["listed"] = static_cast<double>(listed);
}

void BM_SuggestChangesFullFigure(benchmark::State& state) {
    SuggestFor(state, FullFigure());
}
BENCHMARK(BM_SuggestChangesFullFigure)
    ->Arg(static_cast<int64_t>(kDefaultSuggestionLimit))
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// The most changes a figure has: 140 values and the abilities of each of 48 cells.
void BM_SuggestChangesMostValues(benchmark::State& state) {
    SuggestFor(state, FullFigureAt("500"));
}
BENCHMARK(BM_SuggestChangesMostValues)
    ->Arg(static_cast<int64_t>(kDefaultSuggestionLimit))
    ->Unit(benchmark::kMillisecond);

// Both breakdowns, their comparison and its rows, as a window refreshes them.
void BM_CompareFullFigures(benchmark::State& state) {
    const FigureRecord kept = FullFigure();
    FigureRecord current = kept;
    current.Cell(StatRow::Attack, 2).codeText = "3";
    current.Option(FigureOption::Faction) = 2;
    for (auto _ : state) {
        const CostComparison comparison = CompareCosts(BreakDown(kept), BreakDown(current));
        benchmark::DoNotOptimize(ComparisonRows(comparison, "."));
    }
}
BENCHMARK(BM_CompareFullFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace figcalc
