#!/usr/bin/env bash
# Starts a window manager and the accessibility bus on the X display and
# session bus this runs under, then drives the real program. Run it as:
#   xvfb-run -a dbus-run-session -- run_under_x.sh PROGRAM DRIVER [ARGS...]
set -euo pipefail
program=$1
driver=$2
shift 2

started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

# Qt publishes its widgets over AT-SPI only with this set.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
started+=($!)
# Without a window manager an X window never gets the keyboard focus.
openbox >/dev/null 2>&1 &
started+=($!)
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

"$program" &
started+=($!)
/usr/bin/python3 "$driver" "$@"
