#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks what a desktop needs to list,
# start and describe the program.
set -eu
build="$1"
cmake="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for file in bin/zandrel share/applications/zandrel.desktop share/icons/hicolor/scalable/apps/zandrel.svg \
    share/metainfo/org.zandrel.Zandrel.metainfo.xml share/mime/packages/zandrel.xml \
    share/icons/hicolor/scalable/mimetypes/application-x-zandrel.svg share/thumbnailers/zandrel.thumbnailer; do
    if [ ! -f "$prefix/$file" ]; then
        echo "not installed: $file"
        exit 1
    fi
done
desktop-file-validate "$prefix/share/applications/zandrel.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.zandrel.Zandrel.metainfo.xml"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/zandrel" --version
# The project type: its package file builds into a MIME database, and a desktop's
# type detection (GIO's, reading that database) knows a project by its name and,
# without one, by its first bytes: a ZIP archive whose first entry is project.json.
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime"
project="$prefix/picture.zandrel"
unnamed="$prefix/unnamed"
zip="$prefix/plain.zip"
# A ZIP entry's local header: signature, 22 bytes of fields, the name's length and the extra field's, then the name.
printf 'PK\003\004\024\000\000\000\010\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\014\000\000\000project.json{}' >"$project"
cp "$project" "$unnamed"
printf 'PK\003\004\024\000\000\000\010\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\010\000\000\000other.tx' >"$zip"
type_of() {
    XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$prefix/none" gio info -a standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p'
}
for file in "$project" "$unnamed"; do
    if [ "$(type_of "$file")" != "application/x-zandrel" ]; then
        echo "$file is taken for $(type_of "$file"), not application/x-zandrel"
        exit 1
    fi
done
if [ "$(type_of "$zip")" = "application/x-zandrel" ]; then
    echo "any ZIP archive is taken for a project"
    exit 1
fi
grep -q '^MimeType=application/x-zandrel;' "$prefix/share/applications/zandrel.desktop"
# File managers make a project's thumbnail with the installed program, no display needed.
grep -q '^Exec=zandrel --thumbnail %i %o %s$' "$prefix/share/thumbnailers/zandrel.thumbnailer"
grep -q '^MimeType=application/x-zandrel;$' "$prefix/share/thumbnailers/zandrel.thumbnailer"
if env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/zandrel" --thumbnail "$zip" "$prefix/thumbnail.png" 128 2>/dev/null ||
    [ -e "$prefix/thumbnail.png" ]; then
    echo "a plain ZIP archive got a thumbnail"
    exit 1
fi
