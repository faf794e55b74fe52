#!/bin/sh
# Installs the build into a fresh prefix and checks what a desktop needs to list,
# start and describe the program.
set -eu
build="$1"
cmake="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for file in bin/zandrel share/applications/zandrel.desktop share/icons/hicolor/scalable/apps/zandrel.svg \
    share/metainfo/org.zandrel.Zandrel.metainfo.xml; do
    if [ ! -f "$prefix/$file" ]; then
        echo "not installed: $file"
        exit 1
    fi
done
desktop-file-validate "$prefix/share/applications/zandrel.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.zandrel.Zandrel.metainfo.xml"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/zandrel" --version
