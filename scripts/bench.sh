#!/usr/bin/env bash
# Builds the optimised program and runs its benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${TEST_PACKAGES[@]}"

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
./build/release/bench/engine_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
