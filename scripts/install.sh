#!/usr/bin/env bash
# Installs the system packages, builds the plug-in and installs the bundle into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFMILL_BUILD_TESTS=OFF -DKERFMILL_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" --target KerfmillFree_VST3 -j"$(nproc)"

bundle="$BUILD_DIR/KerfmillFree_artefacts/Release/VST3/Kerfmill free.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Kerfmill free.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Kerfmill free.vst3"
