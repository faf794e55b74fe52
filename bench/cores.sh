#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The drawing that runs on every core, on 2 and on 8 cores of this machine in one
# run: one line per scenario, its times on both and how many times faster 8 are.
#   bench/cores.sh [BENCH] [TWO_CORES] [EIGHT_CORES]   (default build/release/bench/zandrel_bench 0,1 0-7)
# Other work on those cores slows both runs alike only if it stays the same: read the ratios.
set -eu
bench=${1:-build/release/bench/zandrel_bench}
two=${2:-0,1}
eight=${3:-0-7}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
taskset -c "$two" "$bench" cores >"$out/two"
taskset -c "$eight" "$bench" cores >"$out/eight"
awk -v two="$two" -v eight="$eight" '
    FNR == 1 { file++ }
    / median_ms=/ {
        split($2, v, "=")
        if (file == 1) { t[$1] = v[2]; order[++n] = $1 } else { e[$1] = v[2] }
    }
    END {
        for (i = 1; i <= n; i++) {
            k = order[i]
            printf "%s two_cores_ms=%.1f eight_cores_ms=%.1f speedup=%.2f (cores %s / %s)\n", k, t[k], e[k], (e[k] > 0 ? t[k] / e[k] : 0), two, eight
        }
    }' "$out/two" "$out/eight"
