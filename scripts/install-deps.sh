#!/bin/sh
# Installs the Debian packages that building, running and testing Zandrel need.
# Only what is missing is installed; works as root or through sudo.
set -eu
packages="build-essential cmake pkg-config qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins
libgl-dev libgtest-dev libjpeg-dev zlib1g-dev libicu-dev libharfbuzz-dev unicode-data fonts-dejavu-core fonts-liberation
libxcb1-dev xvfb xauth xdotool openbox libjpeg-turbo-progs qt6-wayland desktop-file-utils appstream
librsvg2-bin poppler-utils unzip"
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
