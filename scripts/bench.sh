#!/usr/bin/env bash
# Builds the optimised program and runs its benchmarks: the engine; keystrokes in the window,
# painted, beside the same loop on a plain line edit and label; and start-up to the first
# painted window against a bare Qt window of the same widgets, on the offscreen platform and
# on a real X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BENCH_PACKAGES[@]}"
out=build/release
bench=$out/bench

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

echo "== engine"
"$bench/engine_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== figure text"
"$bench/figure_text_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== --cost on 10,000 figures"
bash bench/price_many_figures.sh "$out/app/tlr-figcalc" "$out/price-many-figures"
echo "== window"
QT_QPA_PLATFORM=offscreen "$bench/window_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/window_bench.json" --benchmark_out_format=json
# The painted keystroke against its floor, and typing beside a long cell against typing with
# none, as ratios of the medians.
python3 - "$out/window_bench.json" <<'PY'
import json, sys
medians = {b["run_name"]: b["real_time"] if b["time_unit"] == "us" else b["real_time"] * 1000
           for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
base = medians["BM_KeystrokeInACell"]
print(f"keystroke in a cell {base:.1f} us, on the floor {medians['BM_KeystrokeOnTheFloor']:.1f} us:"
      f" {base / medians['BM_KeystrokeOnTheFloor']:.2f} times the floor")
for name, time in medians.items():
    if name.startswith("BM_KeystrokeBesideALongCell/"):
        print(f"keystroke beside a cell of {name.split('/')[1]} characters: {time:.1f} us,"
              f" {time / base:.2f} times a keystroke with no long cell")
# In the long cell itself: each against a keystroke in a short cell, and the short cell's own.
for what, prefix in [("keystroke at the end", "BM_KeystrokeInALongCell/"),
                     ("click", "BM_ClickInALongCell/"),
                     ("double click and click", "BM_DoubleClickInALongCell/"),
                     ("arrow key", "BM_ArrowInALongCell/")]:
    for name, time in medians.items():
        if name.startswith(prefix) and name.split("/")[1] in ("1", "10000000"):
            print(f"{what} in a cell of {name.split('/')[1]} characters: {time:.1f} us,"
                  f" {time / base:.2f} times a keystroke in a short cell")
cpu = {b["run_name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
       if b.get("aggregate_name") == "median" and b["run_name"].startswith("BM_BlinkingInALongCell/")}
for name, time in cpu.items():
    print(f"a second with the cursor blinking in a cell of {name.split('/')[1]} characters:"
          f" {time:.2f} ms of CPU")
PY

# Rounds of 20 runs each, the two programs in turns, so that a drift of the machine's speed
# during the measurement weighs on both alike; the ratio is that of the medians of all rounds.
startup() {
    local platform=$1 rounds=10
    rm -f "$out"/startup-"$platform"-*.csv
    for round in $(seq "$rounds"); do
        hyperfine -N --warmup 3 --runs 20 --export-csv "$out/startup-$platform-$round.csv" \
            "$bench/startup_bare_window" "$bench/startup_calculator" >/dev/null 2>&1
    done
    cat "$out"/startup-"$platform"-*.csv | awk -F, -v platform="$platform" '
        $1 ~ /bare_window$/ { bare[++nb] = $4 } $1 ~ /calculator$/ { calc[++nc] = $4 }
        function median(values, count,   i, j, t) {
            for (i = 2; i <= count; i++) for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
                t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
            }
            return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
        }
        END {
            b = median(bare, nb); c = median(calc, nc)
            printf "%s: bare window %.2f ms, calculator %.2f ms (medians of %d rounds): %.3f times\n", platform, b * 1000, c * 1000, nb, c / b
        }'
    for probe in startup_bare_window startup_calculator; do
        for _ in $(seq 10); do "$bench/$probe" 2>&1 | grep -o '[0-9]* KiB'; done | sort -n | tail -1 |
            sed "s/^/$platform peak memory (the largest of 10 runs), $probe: /"
    done
}

echo "== start-up to the first painted window"
QT_QPA_PLATFORM=offscreen startup offscreen
# The X11 platform that users have, on a virtual X server of its own: xvfb-run picks a free
# display and starts the runs once the server answers.
# The function goes along as text: xvfb-run, a POSIX shell script, does not pass on the
# functions that bash exports.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb out="$out" \
    bench="$bench" bash -c "set -euo pipefail; $(declare -f startup); startup xcb"
