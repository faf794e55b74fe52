#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command in a Wayland session of its own: a headless sway whose one
# output is 1600 × 1200 logical pixels at the scale given (1, 2, …). The command
# finds the compositor through WAYLAND_DISPLAY and SWAYSOCK, and the scale in
# ZANDREL_TEST_SCALE. sway refuses to run as root, so as root it runs as an
# unprivileged user made for it; the command itself runs as the caller.
set -u
. "$(dirname "$0")/await-server.sh"
if [ "$#" -lt 2 ]; then
    echo "usage: $0 SCALE COMMAND [ARGUMENT…]" >&2
    exit 2
fi
scale="$1"
shift
dir="$(mktemp -d)"
chmod 755 "$dir"
trap 'kill "$compositor" 2>/dev/null; wait "$compositor" 2>/dev/null; rm -rf "$dir"' EXIT

as=""
if [ "$(id -u)" -eq 0 ]; then
    user="$("$(dirname "$0")/wayland-test-user.sh")" || exit 1
    as="runuser -u $user --"
fi
mkdir -m 700 "$dir/runtime" "$dir/client-runtime"
mkdir -m 755 "$dir/home"
[ -n "$as" ] && chown "$user" "$dir/runtime" "$dir/home"

width=$(awk "BEGIN { print int(1600 * $scale) }")
height=$(awk "BEGIN { print int(1200 * $scale) }")
# Keyboard focus moves only when asked, so that a test's pointer crossing a window
# does not take the keys from the window the test typed into.
cat > "$dir/config" <<CONF
output HEADLESS-1 resolution ${width}x${height} scale $scale
xwayland disable
focus_follows_mouse no
CONF
chmod 644 "$dir/config"

# shellcheck disable=SC2086
env -i PATH="$PATH" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman $as sway --config "$dir/config" > "$dir/sway.log" 2>&1 &
compositor=$!
# Both sockets, the clients' and swaymsg's, found by the names sway gives them.
sway_ready() {
    display="$(find "$dir/runtime" -maxdepth 1 -name 'wayland-*' -type s | head -n 1)"
    control="$(find "$dir/runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -n 1)"
    [ -n "$display" ] && [ -n "$control" ]
}
await_server "$compositor" "$dir/sway.log" sway sway_ready
env -u DISPLAY WAYLAND_DISPLAY="$display" SWAYSOCK="$control" XDG_SESSION_TYPE=wayland \
    XDG_RUNTIME_DIR="$dir/client-runtime" ZANDREL_TEST_SCALE="$scale" "$@"
