#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up: how long Zandrel takes until its "Create Project" dialog is mapped,
# against a trivial Qt Widgets program that shows one dialog, both as whole
# processes on a display of their own (Xvfb), on a fresh account each run. Prints
# each pair and the medians. Usage: bench/startup.sh [pairs], 10 by default.
set -eu
cd "$(dirname "$0")/.."
pairs="${1:-10}"
cmake --build build/release --target zandrel trivial_dialog >/dev/null

display=":$(($$ % 500 + 200))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
export DISPLAY="$display"
until xdotool getdisplaygeometry >/dev/null 2>&1; do sleep 0.05; done
unset QT_QPA_PLATFORM

# Milliseconds from starting the program until a window of its titled "Create Project" is mapped.
until_mapped() {
    account="$(mktemp -d)"
    start=$(date +%s%N)
    XDG_CONFIG_HOME="$account" XDG_DATA_HOME="$account" "$@" >"$account/output" 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --pid "$pid" --name '^Create Project$' >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$1 ended before showing its dialog:" >&2
            cat "$account/output" >&2
            exit 1
        fi
    done
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$account"
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A first start of each fills the system's caches (fonts, libraries): not counted.
until_mapped build/release/app/zandrel >/dev/null
until_mapped build/release/bench/trivial_dialog >/dev/null
ours=""
theirs=""
i=0
while [ "$i" -lt "$pairs" ]; do
    a=$(until_mapped build/release/app/zandrel)
    b=$(until_mapped build/release/bench/trivial_dialog)
    echo "pair $((i + 1)): zandrel ${a} ms, trivial dialog ${b} ms"
    ours="$ours $a"
    theirs="$theirs $b"
    i=$((i + 1))
done
m_ours=$(echo "$ours" | tr ' ' '\n' | grep . | median)
m_theirs=$(echo "$theirs" | tr ' ' '\n' | grep . | median)
echo "startup_until_create_project_mapped median_ms=$m_ours yardstick_ms=$m_theirs ratio=$(echo "$m_ours $m_theirs" | awk '{ printf "%.2f", $1 / $2 }')"
