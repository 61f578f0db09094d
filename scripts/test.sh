#!/usr/bin/env bash
# Installs the system packages, builds everything and runs every test:
#   1. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (gcc);
#   2. the tests that hand data between threads under ThreadSanitizer (gcc);
#   3. every fuzz target for a bounded time shared between them (clang, libFuzzer);
#   4. the whole suite in the release build, including the built bundle under a VST3 test host.
# Editor tests need a display: everything runs under a virtual one.
# Each build folder is configured with every option this script relies on, so a folder left by
# another script (install.sh builds in build/install) or an earlier run never changes what runs.
#   FUZZ_SECONDS  total fuzzing time, shared by the fuzz targets (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

ROOT=$(pwd)
# Compiler cache entries that do not depend on where the checkout lies.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
BUILD_ROOT=${BUILD_ROOT:-$ROOT/build}
jobs="$(nproc)"
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
display=(bash "$ROOT/scripts/with-display.sh")

configure () { cmake -S "$ROOT" -B "$1" -G Ninja "${@:2}" > /dev/null; }

echo "== Release build"
configure "$BUILD_ROOT/release" -DCMAKE_BUILD_TYPE=Release -DKERFMILL_BUILD_TESTS=ON -DKERFMILL_BUILD_BENCH=ON \
    -DKERFMILL_SANITIZE= -DKERFMILL_FUZZ=OFF
cmake --build "$BUILD_ROOT/release" -j"$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: whole suite"
configure "$BUILD_ROOT/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERFMILL_SANITIZE=address,undefined \
    -DKERFMILL_BUILD_TESTS=ON -DKERFMILL_BUILD_BENCH=OFF -DKERFMILL_FUZZ=OFF
cmake --build "$BUILD_ROOT/asan" -j"$jobs"
(cd "$BUILD_ROOT/asan" && ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "${display[@]}" ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 900)

echo "== ThreadSanitizer: tests that hand data between threads"
configure "$BUILD_ROOT/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERFMILL_SANITIZE=thread \
    -DKERFMILL_BUILD_TESTS=ON -DKERFMILL_BUILD_BENCH=OFF -DKERFMILL_FUZZ=OFF
cmake --build "$BUILD_ROOT/tsan" --target kerfmill_tests -j"$jobs"
tsan_options="halt_on_error=1:second_deadlock_stack=1"
[ -f "$ROOT/tests/tsan.supp" ] && tsan_options="$tsan_options:suppressions=$ROOT/tests/tsan.supp"
# The audio thread against the message thread (state, parameters, snapshots, step positions),
# the window's own threads (meters, thumbnails, browser scanning, preview and sample loading, the
# OpenGL renderer) and an open window following a playing audio thread.
tsan_tests=(
    'Concurrency*' 'RealtimeSafety*' 'Processor*' 'PatternStore*' 'StepDispatch*' 'TrigSeq*' 'EndToEnd*'
    'HostThreadState.*' 'MainPanel.*'
    'GridPanel.*' 'GridRows.*' 'FooterPatternPanel.*'
    'Meter.*' 'FooterPanel.*' 'FooterOutputPanel.*'
    'SliceEditor.*' 'WholeWindow*'
    'FileBrowserTest.*' 'FolderContentsTest.*' 'FolderReader.*' 'PreviewTest.*' 'PreviewRate.*'
    'EngineTest.*' 'EngineTeardown.*' 'AudioFileLoaderFailures.*' 'EditorSampleLoading.*'
    'EditorRendering*' 'QueuedWindowEventPump.*')
tsan_filter=$(IFS=:; echo "${tsan_tests[*]}")
TSAN_OPTIONS="$tsan_options" "${display[@]}" \
    "$BUILD_ROOT/tsan/tests/kerfmill_tests" --gtest_filter="$tsan_filter"

# Fuzz targets, all sharing FUZZ_SECONDS. To add one: kerfmill_add_fuzz_target(<name> ...) in
# tests/fuzz/CMakeLists.txt, a FuzzSeeds test writing its seeds into $KERFMILL_FUZZ_SEED_DIR/<name>
# (tests/unit/FuzzSeedTest.cpp), and the name here.
fuzz_targets=(state xml preset_archive pasted_text)
fuzz_each=$(( FUZZ_SECONDS / ${#fuzz_targets[@]} ))
[ "$fuzz_each" -ge 1 ] || fuzz_each=1

echo "== Fuzzing for ${FUZZ_SECONDS} s: ${fuzz_targets[*]} (${fuzz_each} s each)"
CC=clang CXX=clang++ configure "$BUILD_ROOT/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERFMILL_FUZZ=ON \
    -DKERFMILL_SANITIZE= -DKERFMILL_BUILD_TESTS=OFF -DKERFMILL_BUILD_BENCH=OFF
cmake --build "$BUILD_ROOT/fuzz" -j"$jobs" --target "${fuzz_targets[@]/#/kerfmill_fuzz_}"
rm -rf "$BUILD_ROOT/fuzz/seeds"
mkdir -p "$BUILD_ROOT/fuzz/seeds" "$BUILD_ROOT/fuzz/artifacts"
KERFMILL_FUZZ_SEED_DIR="$BUILD_ROOT/fuzz/seeds" "${display[@]}" "$BUILD_ROOT/release/tests/kerfmill_tests" --gtest_filter='FuzzSeeds.*'
for target in "${fuzz_targets[@]}"; do
    echo "-- kerfmill_fuzz_$target"
    mkdir -p "$BUILD_ROOT/fuzz/corpus/$target" "$BUILD_ROOT/fuzz/seeds/$target"
    # Leak checks stay off: the host-state target keeps one processor (and its caches) for the
    # whole run. A crashing input lands in artifacts/ and becomes a unit-test regression case.
    (cd "$BUILD_ROOT/fuzz" && ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1" \
        "${display[@]}" "./tests/fuzz/kerfmill_fuzz_$target" -max_total_time="$fuzz_each" -timeout=20 -rss_limit_mb=4096 \
        -artifact_prefix="artifacts/$target-" -print_final_stats=1 "corpus/$target" "seeds/$target")
done

echo "== Release build: whole suite"
(cd "$BUILD_ROOT/release" && "${display[@]}" ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 600)
