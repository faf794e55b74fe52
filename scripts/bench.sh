#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks (Release) and runs them: one line per scenario.
# An argument "drawing", "text", "projects", "hostile", "files" or "zoom" runs only that group.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh bench
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$(nproc)" --target zandrel_bench
exec ./build/release/bench/zandrel_bench "$@"
