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
echo "== tuning"
"$bench/tuning_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== figure text"
"$bench/figure_text_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== --cost on 10,000 and 1,000,000 figures, against awk splitting them into fields"
bash bench/price_many_figures.sh "$out/app/tlr-figcalc" "$out/price-many-figures"
# Instructions per iteration of the window's measured loops, counted by callgrind on the
# offscreen platform (each counted benchmark dumps its loop's instructions under its own name),
# when valgrind is installed: unlike times, they do not drift with the machine.
counted='^(BM_KeystrokeInACell|BM_KeystrokeInACellOfAFile|BM_KeystrokeWithTuningView|BM_KeystrokeOnTheFloor|BM_RecomputeCost|BM_KeystrokeBesideALongCell/.*|BM_KeystrokeInALongCell/10000000|(BM_ClickInALongCell|BM_DoubleClickInALongCell|BM_ArrowInALongCell)/(1|10000000))(/iterations:[0-9]+)?$'
instructions=$out/window_instructions.json
echo '{}' >"$instructions"
if command -v valgrind >/dev/null; then
    echo "== window, instructions (callgrind)"
    rm -rf "$out/callgrind" && mkdir -p "$out/callgrind"
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --instr-atstart=no \
        --callgrind-out-file="$out/callgrind/window.%p" "$bench/window_bench" \
        --benchmark_filter="$counted" --benchmark_out="$out/callgrind/window.json" \
        --benchmark_out_format=json >/dev/null 2>&1
    python3 - "$out/callgrind" "$instructions" <<'PY'
import glob, json, re, sys
folder, target = sys.argv[1], sys.argv[2]
iterations = {re.sub(r"/iterations:\d+$", "", b["run_name"]): b["iterations"]
              for b in json.load(open(f"{folder}/window.json"))["benchmarks"]}
counts = {}
for dump in glob.glob(f"{folder}/window.*.*"):
    text = open(dump).read()
    name = re.search(r"^desc: Trigger: Client Request: (\S+)$", text, re.M)
    total = re.search(r"^totals: (\d+)", text, re.M)
    if name and total and name.group(1) in iterations:
        counts[name.group(1)] = int(total.group(1)) / iterations[name.group(1)]
json.dump(counts, open(target, "w"))
PY
fi

echo "== window"
# The benchmarks' repetitions in a random order, so that a drift of the machine's speed during
# the run weighs on a benchmark and the one it is compared with alike.
QT_QPA_PLATFORM=offscreen "$bench/window_bench" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/window_bench.json" --benchmark_out_format=json
# The painted keystroke against its floor, and typing beside a long cell against typing with
# none, as ratios of the medians, each with the instructions beside it where they were counted.
python3 - "$out/window_bench.json" "$instructions" <<'PY'
import json, sys
medians = {b["run_name"]: b["real_time"] if b["time_unit"] == "us" else b["real_time"] * 1000
           for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
instructions = json.load(open(sys.argv[2]))
def counted(name, against):
    if name not in instructions or against not in instructions:
        return ""
    return (f"; instructions {instructions[name] / 1000:.0f} k against"
            f" {instructions[against] / 1000:.0f} k: {instructions[name] / instructions[against]:.2f} times")
base = medians["BM_KeystrokeInACell"]
print(f"keystroke in a cell {base:.1f} us, on the floor {medians['BM_KeystrokeOnTheFloor']:.1f} us:"
      f" {base / medians['BM_KeystrokeOnTheFloor']:.2f} times the floor"
      + counted("BM_KeystrokeInACell", "BM_KeystrokeOnTheFloor"))
print(f"keystroke in a cell of a figure saved to a file {medians['BM_KeystrokeInACellOfAFile']:.1f} us:"
      f" {medians['BM_KeystrokeInACellOfAFile'] / base:.2f} times one in a figure never saved"
      + counted("BM_KeystrokeInACellOfAFile", "BM_KeystrokeInACell"))
tuned = medians["BM_KeystrokeWithTuningView"]
print(f"keystroke with the tuning view open, until the view has been painted: {tuned:.1f} us,"
      f" {tuned / base:.2f} times a keystroke with it closed"
      + counted("BM_KeystrokeWithTuningView", "BM_KeystrokeInACell"))
if "BM_RecomputeCost" in instructions:
    print(f"recomputing the cost, painted: {medians['BM_RecomputeCost']:.1f} us,"
          f" {instructions['BM_RecomputeCost'] / 1000:.0f} k instructions")
for name, time in medians.items():
    if name.startswith("BM_KeystrokeBesideALongCell/"):
        print(f"keystroke beside a cell of {name.split('/')[1]} characters: {time:.1f} us,"
              f" {time / base:.2f} times a keystroke with no long cell"
              + counted(name, "BM_KeystrokeInACell"))
# In the long cell itself: each against a keystroke in a short cell, and the short cell's own.
for what, prefix in [("keystroke at the end", "BM_KeystrokeInALongCell/"),
                     ("click", "BM_ClickInALongCell/"),
                     ("double click and click", "BM_DoubleClickInALongCell/"),
                     ("arrow key", "BM_ArrowInALongCell/")]:
    for name, time in medians.items():
        if name.startswith(prefix) and name.split("/")[1] in ("1", "10000000"):
            print(f"{what} in a cell of {name.split('/')[1]} characters: {time:.1f} us,"
                  f" {time / base:.2f} times a keystroke in a short cell"
                  + counted(name, "BM_KeystrokeInACell"))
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
    # The whole start-up's instructions, once each, where callgrind is at hand.
    if command -v valgrind >/dev/null; then
        local probe bare calculator
        for probe in startup_bare_window startup_calculator; do
            valgrind --tool=callgrind --callgrind-out-file="$out/callgrind/$probe-$platform" \
                "$bench/$probe" >/dev/null 2>&1
        done
        bare=$(sed -n 's/^totals: //p' "$out/callgrind/startup_bare_window-$platform")
        calculator=$(sed -n 's/^totals: //p' "$out/callgrind/startup_calculator-$platform")
        awk -v platform="$platform" -v b="$bare" -v c="$calculator" 'BEGIN {
            printf "%s instructions: bare window %.1f M, calculator %.1f M: %.3f times\n", platform, b / 1e6, c / 1e6, c / b
        }'
    fi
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

# ---- huge texts in a cell: each event at 1 k to 100 M characters, against the same event in a
# short cell (1 character). The 100 M runs are one iteration or a few: their setting up (the
# text read whole) takes longer than the event.
echo "== a huge text in a cell"
QT_QPA_PLATFORM=offscreen "$bench/long_cell_bench" --benchmark_min_time=0.05 \
    --benchmark_out="$out/long_cell_bench.json" --benchmark_out_format=json 2>/dev/null >/dev/null
python3 - "$out/long_cell_bench.json" <<'PY'
import json, sys
times = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if "error_occurred" in b:
        print(f"{b['name']}: {b.get('error_message', 'failed')}")
        continue
    name, size = b["run_name"].rsplit("/", 1)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
    times.setdefault(name, {})[int(size)] = b["real_time"] * scale
for name, by_size in times.items():
    short = by_size.get(1)
    cells = ", ".join(f"{size:,}: {t:.2f} ms ({t / short:.0f}x)" for size, t in sorted(by_size.items())
                      if size > 1)
    print(f"{name[3:]}: short cell {short:.3f} ms; {cells}")
PY
# ---- end of huge texts
