// Writing and reading a figure text that carries a 10 MB cell: the time, and the memory taken
// beside the text itself, counted by every allocation the process makes while it runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "figure_text.h"

namespace {

// Live and peak bytes of every allocation through operator new, and how many there were.
struct AllocationCount {
    std::size_t live = 0;
    std::size_t peak = 0;
    std::size_t total = 0;
};
AllocationCount counted;

}  // namespace

void* operator new(std::size_t size) {
    // The size goes in front of the block, so that delete knows what it gives back.
    void* block = std::malloc(size + sizeof(std::max_align_t));
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    counted.live += size;
    counted.total += size;
    if (counted.live > counted.peak) counted.peak = counted.live;
    return static_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* pointer) noexcept {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
    counted.live -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

namespace figcalc {
namespace {

constexpr std::size_t kCellSize = 10'000'000;

// A figure whose Attack cell of click 3 holds 10 MB: digits, or digits with a double quote every
// hundred characters, which the text must quote and double.
FigureRecord FigureWithALongCell(bool quotes) {
    FigureRecord figure = StartFigure();
    for (int click = 1; click <= kClickCount; ++click)
        figure.Cell(StatRow::Speed, click).valueText = std::to_string(click);
    std::string& cell = figure.Cell(StatRow::Attack, 3).valueText;
    cell.assign(kCellSize, '7');
    if (quotes) {
        for (std::size_t i = 99; i < kCellSize; i += 100)
            cell[i] = '"';
    }
    return figure;
}

// Per iteration: the bytes allocated, and the most held at once beyond what was held before,
// each as a multiple of the long cell's size.
class MemoryCounters {
  public:
    void Start() {
        counted.peak = counted.live;
        baseline_ = counted.live;
        totalBefore_ = counted.total;
    }
    void Stop() {
        peak_ = std::max(peak_, counted.peak - baseline_);
        allocated_ += counted.total - totalBefore_;
        ++iterations_;
    }
    void Report(benchmark::State& state) const {
        state.counters["peak_per_cell"] = static_cast<double>(peak_) / kCellSize;
        state.counters["allocated_per_cell"] =
            static_cast<double>(allocated_) / static_cast<double>(iterations_) / kCellSize;
    }

  private:
    std::size_t baseline_ = 0, totalBefore_ = 0, peak_ = 0, allocated_ = 0, iterations_ = 0;
};

void BM_WriteFigureTextWithA10MBCell(benchmark::State& state) {
    const FigureRecord figure = FigureWithALongCell(state.range(0) != 0);
    MemoryCounters memory;
    for (auto _ : state) {
        memory.Start();
        std::string text = WriteFigureText(figure);
        benchmark::DoNotOptimize(text.data());
        memory.Stop();
    }
    memory.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCellSize));
}
BENCHMARK(BM_WriteFigureTextWithA10MBCell)
    ->ArgName("quotes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReadFigureTextWithA10MBCell(benchmark::State& state) {
    const std::string text = WriteFigureText(FigureWithALongCell(state.range(0) != 0));
    MemoryCounters memory;
    for (auto _ : state) {
        memory.Start();
        auto figure = ReadFigureText(text);
        benchmark::DoNotOptimize(&figure);
        memory.Stop();
    }
    memory.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCellSize));
}
BENCHMARK(BM_ReadFigureTextWithA10MBCell)
    ->ArgName("quotes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace figcalc
