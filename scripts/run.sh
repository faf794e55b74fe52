#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Zandrel (Release) and starts it.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$(nproc)" --target zandrel
exec ./build/release/app/zandrel
