#!/usr/bin/env bash
# Installs the system packages, builds everything and runs every test:
#   1. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (gcc);
#   2. the tests that hand data between threads under ThreadSanitizer (gcc);
#   3. every fuzz target for a bounded time shared between them (clang, libFuzzer);
#   4. the whole suite in the release build, including the built bundle under a VST3 test host.
# Editor tests need a display: everything runs under a virtual one.
# Each build folder is configured with every option this script relies on, so a folder left by
# another script (install.sh builds in build/install) or an earlier run never changes what runs.
# A failing stage does not stop the later ones: every stage runs, the results of all of them are
# listed at the end, and the script exits non-zero when any failed.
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

# Runs one stage (a function) and records its result. The stage runs in a subshell that stops at
# its first failing command (a build that fails runs no tests); the script itself goes on.
results=()
run_stage ()
{
    local title=$1
    echo "== $title"
    set +e
    ( set -e; "$2" )
    local rc=$?
    set -e
    if [ "$rc" -eq 0 ]; then
        results+=("passed     $title")
    else
        results+=("FAILED $rc  $title")
    fi
}

release_build ()
{
    configure "$BUILD_ROOT/release" -DCMAKE_BUILD_TYPE=Release -DKERFMILL_BUILD_TESTS=ON -DKERFMILL_BUILD_BENCH=ON \
        -DKERFMILL_SANITIZE= -DKERFMILL_FUZZ=OFF
    cmake --build "$BUILD_ROOT/release" -j"$jobs"
}

address_sanitizer_suite ()
{
    configure "$BUILD_ROOT/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERFMILL_SANITIZE=address,undefined \
        -DKERFMILL_BUILD_TESTS=ON -DKERFMILL_BUILD_BENCH=OFF -DKERFMILL_FUZZ=OFF
    cmake --build "$BUILD_ROOT/asan" -j"$jobs"
    cd "$BUILD_ROOT/asan"
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
        LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "${display[@]}" ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 900
}

# The audio thread against the message thread (state, parameters, snapshots, step positions),
# the window's own threads (meters, thumbnails, browser scanning, preview and sample loading, the
# OpenGL renderer) and an open window following a playing audio thread.
tsan_tests=(
    'Concurrency*' 'RealtimeSafety*' 'Processor*' 'PatternStore*' 'StepDispatch*' 'TrigSeq*' 'EndToEnd*'
    'HostThreadState.*' 'HostStateImage.*' 'StateOrder.*' 'StateDoor.*' 'HostStateCrossing.*' 'HostListenerGate.*' 'HostHears.*'
    'SnapshotAutomation.*' 'UndoSteps.*'
    'MainPanel.*' 'SeqCtrlPanel.Mono*'
    'GridPanel.*' 'GridRows.*' 'FooterPatternPanel.*'
    'Meter.*' 'FooterPanel.*' 'FooterOutputPanel.*'
    'SliceEditor.*' 'WholeWindow*'
    'FileBrowserTest.*' 'FolderContentsTest.*' 'FolderReader.*' 'PreviewTest.*' 'PreviewRate.*' 'ThreadShutdown*'
    'EngineTest.*' 'EngineTeardown.*' 'AudioFileLoaderFailures.*' 'EditorSampleLoading.*' 'OfflineRender.*'
    'EditorRendering*' 'QueuedWindowEventPump.*')
tsan_filter=$(IFS=:; echo "${tsan_tests[*]}")

# The built bundle under the sanitizer, loaded by the test host (built with it): a host that
# builds the plug-in on a thread of its own and calls its state from threads of its own.
tsan_host_tests=('HostSideThreads.*' 'HostSideState.*' 'HostSidePlayback.Saving*' 'HostSideParameters.*')
tsan_host_filter=$(IFS=:; echo "${tsan_host_tests[*]}")

thread_sanitizer_tests ()
{
    configure "$BUILD_ROOT/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERFMILL_SANITIZE=thread \
        -DKERFMILL_BUILD_TESTS=ON -DKERFMILL_BUILD_BENCH=OFF -DKERFMILL_FUZZ=OFF
    cmake --build "$BUILD_ROOT/tsan" --target kerfmill_tests kerfmill_host_tests -j"$jobs"
    local tsan_options="halt_on_error=1:second_deadlock_stack=1"
    [ ! -f "$ROOT/tests/tsan.supp" ] || tsan_options="$tsan_options:suppressions=$ROOT/tests/tsan.supp"
    TSAN_OPTIONS="$tsan_options" "${display[@]}" \
        "$BUILD_ROOT/tsan/tests/kerfmill_tests" --gtest_filter="$tsan_filter"
    TSAN_OPTIONS="$tsan_options" "${display[@]}" \
        "$BUILD_ROOT/tsan/tests/kerfmill_host_tests_artefacts/RelWithDebInfo/kerfmill_host_tests" --gtest_filter="$tsan_host_filter"
}

# Fuzz targets, all sharing FUZZ_SECONDS. To add one: kerfmill_add_fuzz_target(<name> ...) in
# tests/fuzz/CMakeLists.txt, a FuzzSeeds test writing its seeds into $KERFMILL_FUZZ_SEED_DIR/<name>
# (tests/unit/FuzzSeedTest.cpp), and the name here.
fuzz_targets=(state xml preset_archive pasted_text settings)
fuzz_each=$(( FUZZ_SECONDS / ${#fuzz_targets[@]} ))
[ "$fuzz_each" -ge 1 ] || fuzz_each=1
# An input that takes longer than this fails its target as a crash does: a hang of a reader of
# outside input is a hang of the host.
fuzz_input_timeout=5

# The seeds come from the release build's test program. Every target runs, whatever an earlier
# one found; each one's result is listed, and the stage fails when any target failed.
fuzzing ()
{
    CC=clang CXX=clang++ configure "$BUILD_ROOT/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERFMILL_FUZZ=ON \
        -DKERFMILL_SANITIZE= -DKERFMILL_BUILD_TESTS=OFF -DKERFMILL_BUILD_BENCH=OFF
    cmake --build "$BUILD_ROOT/fuzz" -j"$jobs" --target "${fuzz_targets[@]/#/kerfmill_fuzz_}"
    rm -rf "$BUILD_ROOT/fuzz/seeds"
    mkdir -p "$BUILD_ROOT/fuzz/seeds" "$BUILD_ROOT/fuzz/artifacts"
    KERFMILL_FUZZ_SEED_DIR="$BUILD_ROOT/fuzz/seeds" "${display[@]}" "$BUILD_ROOT/release/tests/kerfmill_tests" --gtest_filter='FuzzSeeds.*'
    cd "$BUILD_ROOT/fuzz"
    local target rc
    local fuzz_results=()
    for target in "${fuzz_targets[@]}"; do
        echo "-- kerfmill_fuzz_$target"
        mkdir -p "corpus/$target" "seeds/$target"
        # Leak checks stay off: the host-state target keeps one processor (and its caches) for the
        # whole run. A crashing or hanging input lands in artifacts/ and becomes a seed and a
        # unit-test regression case.
        rc=0
        ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1" \
            "${display[@]}" "./tests/fuzz/kerfmill_fuzz_$target" -max_total_time="$fuzz_each" \
            -timeout="$fuzz_input_timeout" -rss_limit_mb=4096 \
            -artifact_prefix="artifacts/$target-" -print_final_stats=1 "corpus/$target" "seeds/$target" || rc=$?
        if [ "$rc" -eq 0 ]; then
            fuzz_results+=("passed     kerfmill_fuzz_$target")
        else
            fuzz_results+=("FAILED $rc  kerfmill_fuzz_$target")
        fi
    done
    echo "-- Fuzz targets"
    printf '  %s\n' "${fuzz_results[@]}"
    local result
    for result in "${fuzz_results[@]}"; do
        [[ $result == passed* ]] || return 1
    done
}

release_suite ()
{
    cd "$BUILD_ROOT/release"
    "${display[@]}" ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 600
}

run_stage "Release build" release_build
run_stage "AddressSanitizer and UndefinedBehaviorSanitizer: whole suite" address_sanitizer_suite
run_stage "ThreadSanitizer: tests that hand data between threads" thread_sanitizer_tests
run_stage "Fuzzing for ${FUZZ_SECONDS} s: ${fuzz_targets[*]} (${fuzz_each} s each)" fuzzing
run_stage "Release build: whole suite" release_suite

echo
echo "== Results"
printf '  %s\n' "${results[@]}"
for result in "${results[@]}"; do
    [[ $result == passed* ]] || exit 1
done
