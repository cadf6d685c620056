#!/usr/bin/env bash
# Installs the .deb with apt, as a user of this system would, opens the
# installed program's window, and removes the package again. Run it on a
# system of its own (tools/debian-release does): it installs and removes.
#   installs_on.sh DEB
set -euo pipefail
deb=$(realpath "$1")
here=$(dirname "$0")
source "$here/../../tools/common.sh"
ensure_packages xvfb xauth openbox xdotool x11-utils dbus at-spi2-core
echo "installs_on: $(. /etc/os-release && echo "$PRETTY_NAME"), $(basename "$deb")"

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$deb" >/dev/null
# shellcheck disable=SC2016 # dpkg-query's own fields
dpkg-query -W -f='installed: ${Package} ${Version}, depends on ${Depends}\n' tarnwick
# shellcheck disable=SC2016 # the session's own script
"$here/../../tools/x-session" bash -c '
    /usr/bin/tarnwick & app=$!
    found=$(timeout 30 xdotool search --sync --onlyvisible --name "^Tarnwick$")
    kill "$app"
    wait "$app" 2>/dev/null || true
    [ -n "$found" ]
'
echo "installs_on: the installed program opened its window"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y -qq tarnwick >/dev/null
[ ! -e /usr/bin/tarnwick ] && echo "installs_on: removed again"
