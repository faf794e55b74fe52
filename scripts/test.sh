#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test: once in a Release build,
# once more under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers
# with clang's libFuzzer. ctest runs the entries side by side on every core; every
# pass runs even when one before it fails, and a summary at the end says what
# passed, what failed and what took longest.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
jobs="$(nproc)"
started="$(date +%s)"
failed=0

# pass NAME CMAKE-OPTION…: builds into build/NAME and runs its tests, keeping ctest's
# output in build/NAME/ctest.log for the summary.
pass() {
    name="$1"
    shift
    rm -f "build/$name/ctest.log"
    cmake -S . -B "build/$name" "$@" || return 1
    cmake --build "build/$name" --parallel "$jobs" || return 1
    ctest --test-dir "build/$name" --parallel "$jobs" --output-on-failure 2>&1 | tee "build/$name/ctest.log"
}

# fuzz_pass: builds only the fuzzers, and what they link, with clang into build/fuzz
# and runs them, a minute each, all three side by side whatever the cores.
fuzz_pass() {
    rm -f build/fuzz/ctest.log
    cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DZANDREL_FUZZ=ON \
        -DZANDREL_BENCH=OFF || return 1
    cmake --build build/fuzz --parallel "$jobs" --target zandrel_fuzz_loader zandrel_fuzz_project zandrel_fuzz_thumbnail ||
        return 1
    ctest --test-dir build/fuzz --label-regex '^fuzz$' --parallel 3 --output-on-failure 2>&1 | tee build/fuzz/ctest.log
}

pass release -DCMAKE_BUILD_TYPE=Release || failed=1
# The benchmarks are built, not run, and once is enough.
pass sanitize -DCMAKE_BUILD_TYPE=Debug -DZANDREL_SANITIZE=ON -DZANDREL_BENCH=OFF || failed=1
fuzz_pass || failed=1

./scripts/ctest-summary.sh build/release/ctest.log build/sanitize/ctest.log build/fuzz/ctest.log || failed=1
echo "test.sh: $(($(date +%s) - started)) s in all"
exit "$failed"
