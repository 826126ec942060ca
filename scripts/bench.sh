#!/usr/bin/env bash
# Builds the optimised program and runs its benchmarks: the engine, one keystroke in the
# window, and start-up to the first painted window against a bare Qt window of the same widgets.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${TEST_PACKAGES[@]}" hyperfine

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
bench=build/release/bench
export QT_QPA_PLATFORM=offscreen

echo "== engine"
"$bench/engine_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== window"
"$bench/window_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo "== start-up to the first painted window"
# Rounds of 20 runs each, the two programs in turns, so that a drift of the machine's speed
# during the measurement weighs on both alike; the ratio is that of the medians of all rounds.
rounds=10
for round in $(seq "$rounds"); do
    hyperfine -N --warmup 3 --runs 20 --export-csv "build/release/startup-$round.csv" \
        "$bench/startup_bare_window" "$bench/startup_calculator" >/dev/null 2>&1
done
cat build/release/startup-*.csv | awk -F, '
    $1 ~ /bare_window$/ { bare[++nb] = $4 } $1 ~ /calculator$/ { calc[++nc] = $4 }
    function median(values, count,   i, j, t) {
        for (i = 2; i <= count; i++) for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
            t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
        }
        return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
    }
    END {
        b = median(bare, nb); c = median(calc, nc)
        printf "bare window %.2f ms, calculator %.2f ms (medians of %d rounds): %.3f times\n", b * 1000, c * 1000, nb, c / b
    }'
echo "== peak memory (the largest of 10 runs each)"
for probe in startup_bare_window startup_calculator; do
    for _ in $(seq 10); do "$bench/$probe" 2>&1 | grep -o '[0-9]* KiB'; done | sort -n | tail -1 |
        sed "s/^/$probe: /"
done
