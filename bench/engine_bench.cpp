// How long pricing a figure takes, reading a pasted megabyte, and reading a long cell again
// after an edit at its start.
#include <benchmark/benchmark.h>

#include <string>

#include "figure_cost.h"
#include "full_figure.h"
#include "reading_rule.h"

namespace figcalc {
namespace {

void BM_FigureCostStartFigure(benchmark::State& state) {
    const FigureRecord figure = StartFigure();
    for (auto _ : state)
        benchmark::DoNotOptimize(FigureCost(figure));
}
BENCHMARK(BM_FigureCostStartFigure);

void BM_FigureCostFullFigure(benchmark::State& state) {
    const FigureRecord figure = FullFigure();
    for (auto _ : state)
        benchmark::DoNotOptimize(FigureCost(figure));
}
BENCHMARK(BM_FigureCostFullFigure);

// The three stages of FigureCost on the full figure, to see where a change spends its time.
void BM_ReadFigure(benchmark::State& state) {
    const FigureRecord figure = FullFigure();
    for (auto _ : state) {
        const FigureReading reading(figure);
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(BM_ReadFigure);

void BM_RawTotal(benchmark::State& state) {
    const FigureReading reading(FullFigure());
    for (auto _ : state)
        benchmark::DoNotOptimize(RawTotal(reading));
}
BENCHMARK(BM_RawTotal);

void BM_RoundToCents(benchmark::State& state) {
    double total = RawTotal(FigureReading(FullFigure()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(RoundToCents(total));
    }
}
BENCHMARK(BM_RoundToCents);

void BM_ReadNumberMegabyteOfDigits(benchmark::State& state) {
    const std::string digits(1'000'000, '7');
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadNumber(digits));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1'000'000);
}
BENCHMARK(BM_ReadNumberMegabyteOfDigits)->Unit(benchmark::kMicrosecond);

// The reading of a cell's text after a digit typed at its start and after the Backspace that
// erases it, on range(0) zeros and a 7: one iteration is both. The text is not changed here,
// only read, so this is the reading's part of the keystroke alone.
void BM_ReadingAfterADigitAtTheStart(benchmark::State& state) {
    const std::u16string text(static_cast<std::size_t>(state.range(0)) - 1, u'0');
    const std::u16string withDigit = u"5" + text + u"7";
    const std::u16string without = text + u"7";
    ResumableReading reading;
    reading.Reserve(withDigit.size());
    reading.Update(without, 0, 0, without.size());
    for (auto _ : state) {
        reading.Update(withDigit, 0, 0, 1);
        reading.Update(without, 0, 1, 0);
        benchmark::DoNotOptimize(reading.Value());
    }
}
BENCHMARK(BM_ReadingAfterADigitAtTheStart)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000'000)
    ->Unit(benchmark::kMicrosecond);

// The recompute after a keystroke in a cell holding a long pasted text: it must grow no faster
// than the text.
void BM_FigureCostWithAPastedText(benchmark::State& state) {
    FigureRecord figure = FullFigure();
    figure.Cell(StatRow::Speed, 1).valueText =
        std::string(static_cast<std::size_t>(state.range(0)), '0') + "7";
    for (auto _ : state)
        benchmark::DoNotOptimize(FigureCost(figure));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FigureCostWithAPastedText)
    ->RangeMultiplier(10)
    ->Range(10'000, 10'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace figcalc
