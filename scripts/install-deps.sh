#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Zandrel needs for a purpose: "run" (build and
# start it, the default), "test" (build and run every test) or "bench" (build and
# run the benchmarks). Only what is missing is installed; works as root or through sudo.
set -eu
purpose="${1:-run}"

# Compiling the program, its tests and its benchmarks (Qt's translation tools build
# its translations; the Wayland client library and scanner build the tests' virtual
# pointer; libpng writes the PNGs that the reading tests read; X's test extension
# types the keys whose answer the end-to-end tests time).
build="build-essential cmake pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools libgl-dev libjpeg-dev zlib1g-dev libicu-dev libharfbuzz-dev
libquazip1-qt6-dev libsimdjson-dev libpng-dev
libxcb1-dev libxcb-xtest0-dev libwayland-dev libgtest-dev"
# What the program uses at run time beyond Qt's own libraries: WebP and TIFF,
# Wayland sessions, the desktop's own file dialogs (GTK's, and the XDG desktop
# portal's), Qt's translations of its standard dialogs and buttons, and some font
# for its menus and glyphs. Any font will do: it offers whatever is installed, and
# a bare system may have none at all.
run="qt6-image-formats-plugins qt6-wayland qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme qt6-translations-l10n
fonts-dejavu-core"
# The second family that the pixel comparisons name (DejaVu is the first); families that two foundries
# install (URW's in OpenType and Type 1), and fontconfig's own list to check the family list against;
# Unicode's grapheme test file; a virtual
# X server, window manager and input for the end-to-end tests; an X server with a
# test pen (Xorg's dummy video and inputtest input drivers, and the pen's protocol
# header); the desktop's own validators and MIME database tools (shared-mime-info, and GIO's
# type detection) for the install test; independent SVG, PDF, ZIP and PNG readers (Pillow, pngcheck); a headless
# Wayland compositor with its keyboard, screenshot and control tools; clang with
# libFuzzer and the sanitizers' runtime for the fuzzers (16: the first whose C++20
# reads Debian 12's standard ranges), and LLVM's tools, whose symbolizer names the
# lines in the sanitizers' reports.
test="fonts-liberation fonts-urw-base35 fontconfig unicode-data xvfb xauth xdotool openbox xserver-xorg-core xserver-xorg-video-dummy
xserver-xorg-dev desktop-file-utils appstream shared-mime-info libglib2.0-bin librsvg2-bin poppler-utils unzip
python3-pil pngcheck
sway wtype grim
clang-16 libclang-rt-16-dev llvm-16"
# The JPEG tools that the benchmarks compare with.
bench="libjpeg-turbo-progs"

case "$purpose" in
run) packages="$build $run" ;;
test) packages="$build $run $test" ;;
bench) packages="$build $run $bench" ;;
*)
    echo "usage: $0 [run|test|bench]" >&2
    exit 2
    ;;
esac

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
