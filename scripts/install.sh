#!/usr/bin/env bash
# Installs the system packages, builds the plug-in and installs the bundle into ~/.vst3.
# It builds in a folder of its own (build/install) with every option it relies on, so it neither
# reuses nor changes the folders that scripts/test.sh builds in.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Compiler cache entries that do not depend on where the checkout or the build folder lies, so
# the test script's builds reuse what this one compiled.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1

BUILD_DIR=${BUILD_DIR:-build/install}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFMILL_BUILD_TESTS=OFF -DKERFMILL_BUILD_BENCH=OFF \
    -DKERFMILL_SANITIZE= -DKERFMILL_FUZZ=OFF
cmake --build "$BUILD_DIR" --target KerfmillFree_VST3 -j"$(nproc)"

bundle="$BUILD_DIR/KerfmillFree_artefacts/Release/VST3/Kerfmill free.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Kerfmill free.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Kerfmill free.vst3"
