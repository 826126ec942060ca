#!/usr/bin/env bash
# Builds the program and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${PROGRAM_PACKAGES[@]}"

cmake --preset program >/dev/null
cmake --build --preset program -j "$(nproc)"
exec ./build/program/app/tlr-figcalc
