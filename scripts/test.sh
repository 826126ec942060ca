#!/usr/bin/env bash
# Builds and runs every test: the optimised build of everything, and the engine built again
# with -O3 -march=native, whose costs must not change by a cent.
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
# The Debian package's contents are worth seeing in every run, not only when it fails.
ctest --preset release -R '^debian_package$' --verbose | sed -n 's/^[0-9]*: //p'
ctest --preset release -j "$jobs"
