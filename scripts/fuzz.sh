#!/usr/bin/env bash
# Runs each fuzzer of build/fuzz (see the "fuzz" preset) for the given number of seconds, side by
# side, starting from the committed seed corpus. A finding stops with the input saved under
# build/fuzz/findings/: commit it to fuzz/regressions/<target>/ once it is mended, so that
# every build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
fuzzers=build/fuzz/fuzz
work=build/fuzz/work
findings=build/fuzz/findings
mkdir -p "$findings"
declare -A pids

run() {
    local target=$1
    shift
    # The corpus grows while fuzzing; it grows in the build folder, not in the repository.
    rm -rf "$work/$target" && mkdir -p "$work/$target"
    cp fuzz/corpus/"$target"/* "$work/$target"/
    "$fuzzers/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "$@" "$work/$target" fuzz/regressions/"$target" \
        >"$work/$target.log" 2>&1
}

run reading_rule -max_len=1048576 -dict=fuzz/reading_rule.dict & pids[reading_rule]=$!
run engine -max_len=4096 & pids[engine]=$!
run figure_text -max_len=65536 -dict=fuzz/figure_text.dict & pids[figure_text]=$!
status=0
for target in reading_rule engine figure_text; do
    if wait "${pids[$target]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$')
        echo "fuzz $target: $runs executions in $seconds s, no finding"
    else
        status=1
        echo "fuzz $target: FOUND A FAULT"
        tail -n 40 "$work/$target.log"
    fi
done
exit "$status"
