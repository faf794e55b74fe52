#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the test command on a bare Debian 12, as a new user's machine would: makes a
# minimal root with debootstrap, copies the committed tree into it with git archive,
# and runs ./scripts/test.sh there as root with a clean environment. Run by hand, as
# root or through sudo (CI does not run it); it takes about 40 minutes and needs
# Debian's package mirror. The root is removed afterwards unless --keep is given.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi
keep=false
[ "${1:-}" = "--keep" ] && keep=true
mirror="http://deb.debian.org/debian"
command -v debootstrap >/dev/null || apt-get install -y -q --no-install-recommends debootstrap

root="$(mktemp -d /var/tmp/zandrel-bare.XXXXXX)"
# A root directory as a machine's own: other users may pass through it.
chmod 755 "$root"
release() {
    for mounted in dev proc sys; do
        umount -R "$root/$mounted" 2>/dev/null || true
    done
    if [ "$keep" = true ]; then
        echo "the root is kept in $root"
    else
        rm -rf "$root"
    fi
}
trap release EXIT INT TERM

debootstrap --variant=minbase bookworm "$root" "$mirror"
# The package sources of a fresh installation: the release, its updates and security fixes.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
commit="$(git rev-parse --short HEAD)"
mkdir "$root/zandrel"
git archive "$commit" | tar -x -C "$root/zandrel"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"

start="$(date +%s)"
status=0
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    sh -c 'cd /zandrel && ./scripts/test.sh' || status=$?
echo "bare Debian 12 at $commit: ./scripts/test.sh exited with $status after $(($(date +%s) - start)) s"
exit "$status"
