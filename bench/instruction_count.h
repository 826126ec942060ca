// Instruction counts of the benchmarks, when they run under callgrind: a timed figure drifts
// with the machine, an instruction count does not. Run as
//   valgrind --tool=callgrind --instr-atstart=no window_bench --benchmark_filter=...
// and each counted benchmark runs a fixed number of iterations and dumps the instructions of
// its measured loop alone, named after the benchmark, into a callgrind file of its own.
// Outside valgrind (or built without its headers) nothing changes.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FIGCALC_CALLGRIND 1
#endif

namespace figcalc::bench {

inline bool UnderValgrind() {
#ifdef FIGCALC_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

// For a benchmark registration: under valgrind a fixed number of iterations, so that the
// instructions of one run divide by a known count (the JSON output gives it too).
template <int kIterations>
void FixedIterationsUnderValgrind(benchmark::internal::Benchmark* registration) {
    if (UnderValgrind()) registration->Iterations(kIterations);
}

// Counts the instructions from its construction to its end, just around a benchmark's loop.
class CountedInstructions {
  public:
    explicit CountedInstructions(std::string name) : name_(std::move(name)) {
#ifdef FIGCALC_CALLGRIND
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
#endif
    }
    ~CountedInstructions() {
#ifdef FIGCALC_CALLGRIND
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(name_.c_str());
#endif
    }
    CountedInstructions(const CountedInstructions&) = delete;
    CountedInstructions& operator=(const CountedInstructions&) = delete;

  private:
    std::string name_;
};

}  // namespace figcalc::bench
