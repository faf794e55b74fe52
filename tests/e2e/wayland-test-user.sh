#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the unprivileged system user that sway runs as when the tests run as root
# (sway refuses root), and prints its name. The test entries run it once before
# the Wayland sessions, which may start together, so that no two race to add it.
set -u
user=zandrel-wayland-test
id "$user" > /dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" \
    || id "$user" > /dev/null 2>&1 || exit 1
echo "$user"
