#!/usr/bin/env bash
# Builds and runs every test: the engine built with -O3 -march=native (a processor with fused
# multiply-add must not change a cent), the optimised build of everything, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of each fuzzer.
# FIGCALC_FUZZ_SECONDS sets how long each fuzzer runs (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${TEST_PACKAGES[@]}"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== engine-native build"
cmake --preset engine-native >/dev/null
cmake --build --preset engine-native -j "$jobs"
ctest --preset engine-native -j "$jobs"

echo "== release build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" -E '^debian_package$'
# The Debian package's check, once: its contents are worth seeing in every run, not only when
# it fails. The pipe would hide a failure but for pipefail.
ctest --preset release -R '^debian_package$' --verbose | sed -n 's/^[0-9]*: //p'


echo "== sanitizer build"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

echo "== fuzzing"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash scripts/fuzz.sh "${FIGCALC_FUZZ_SECONDS:-60}"
