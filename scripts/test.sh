#!/usr/bin/env bash
# Installs the system packages, builds everything and runs every test (under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/test}
jobs="$(nproc)"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j"$jobs"

cd "$BUILD_DIR"
xvfb-run -a --server-args="-screen 0 1920x1080x24" \
    ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 600
