#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an X server of its own that has a pen: Xorg with the dummy
# video driver and, through the inputtest input driver, an absolute pointer with
# pressure whose name makes Qt take it for a tablet's stylus. The command finds
# the pen's socket in ZANDREL_TEST_STYLUS. It runs as any user: the dummy driver
# needs no device of the machine.
set -u
. "$(dirname "$0")/await-server.sh"
dir="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
cat > "$dir/xorg.conf" <<CONF
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 64000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 1600 1200
    EndSubSection
EndSection
Section "InputDevice"
    Identifier "Zandrel Test Stylus"
    Driver "inputtest"
    Option "SocketPath" "$dir/stylus.socket"
    Option "DeviceType" "PointerAbsolute"
    Option "PointerHasPressure" "true"
    Option "CorePointer" "true"
EndSection
Section "ServerLayout"
    Identifier "layout"
    Screen "screen"
    InputDevice "Zandrel Test Stylus"
EndSection
CONF
mkdir "$dir/none"
# The server chooses a free display number itself, so that it never takes one
# that another server starting at the same moment takes.
Xorg -displayfd 3 -config "$dir/xorg.conf" -configdir "$dir/none" -noreset -nolisten tcp -novtswitch -sharevts \
    -logfile "$dir/Xorg.log" 3> "$dir/display" > "$dir/Xorg.out" 2>&1 &
server=$!
xorg_ready() {
    [ -S "$dir/stylus.socket" ] && grep -q '^[0-9][0-9]*$' "$dir/display"
}
await_server "$server" "$dir/Xorg.out" "Xorg with the dummy and inputtest drivers" xorg_ready
DISPLAY=":$(cat "$dir/display")" ZANDREL_TEST_STYLUS="$dir/stylus.socket" "$@"
