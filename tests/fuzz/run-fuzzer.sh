#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a libFuzzer fuzzer for SECONDS from the seed folders, guided by coverage, as
# jobs side by side on a quarter of the cores (at least one), which share what they
# find through the working corpus in WORK-FOLDER, kept from run to run. An input that
# fails is kept there too (crash-…, timeout-…, oom-…), and the jobs' logs are shown.
# Usage: run-fuzzer.sh FUZZER SECONDS WORK-FOLDER SEED-FOLDER…
set -eu
fuzzer="$1"
seconds="$2"
work="$3"
shift 3
workers=$(($(nproc) / 4))
[ "$workers" -ge 1 ] || workers=1
mkdir -p "$work/corpus"
cd "$work"
# A single input that takes this long (under the sanitizers) is a fault of its own.
exec "$fuzzer" -max_total_time="$seconds" -timeout=30 -jobs="$workers" -workers="$workers" \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$@"
