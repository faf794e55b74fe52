#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual X server of its own (2560 × 1600, 24 bits). The
# server chooses a free display number itself and tells it through -displayfd,
# so that several of these can start at the same moment without taking the same
# number, as xvfb-run's own search can.
set -u
. "$(dirname "$0")/await-server.sh"
dir="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3> "$dir/display" > "$dir/Xvfb.log" 2>&1 &
server=$!
xvfb_ready() {
    grep -q '^[0-9][0-9]*$' "$dir/display"
}
await_server "$server" "$dir/Xvfb.log" Xvfb xvfb_ready
DISPLAY=":$(cat "$dir/display")" "$@"
