# shellcheck shell=bash
# What the desktop-session scripts (tools/x-session, tests/wayland/
# wayland-session) share: a scratch folder, XDG dirs of its own, a session bus
# and the accessibility bus, each waited for until it is ready, and the
# stopping, by pid, of everything they started. Source it; do not run it.
# The sourcing script sets SESSION_NAME first, for its messages.

# Stops with the package to install when a command is missing.
need() { # COMMAND PACKAGE
    command -v "$1" >/dev/null || [ -x "$1" ] ||
        { echo "$SESSION_NAME: $1 is missing: install the package $2 (./test does)" >&2; exit 1; }
}

scratch=$(mktemp -d)
started=()
# Stops what was started, newest first, with whatever each one started itself.
cleanup() {
    local i pid
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid=${started[i]}
        kill $(pgrep -P "$pid") "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Waits up to twenty seconds for a condition, polling it; says why not.
wait_until() { # WHAT COMMAND...
    local what=$1 tries
    shift
    for ((tries = 0; tries < 400; tries++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "$SESSION_NAME: $what did not start" >&2
    tail -n 5 "$scratch"/*.log >&2 2>/dev/null || true
    exit 1
}

# XDG dirs of the session's own, so that nothing outside it is read or kept.
own_xdg_dirs() {
    mkdir -m 700 "$scratch/runtime"
    mkdir "$scratch/config" "$scratch/data" "$scratch/cache"
    export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
    export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
}

has_bus_name() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# A session bus, then the accessibility bus on it.
start_buses() {
    dbus-daemon --session --nofork --print-address=3 3>"$scratch/bus" >/dev/null 2>&1 &
    started+=($!)
    wait_until "the session bus" test -s "$scratch/bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    started+=($!)
    wait_until "the accessibility bus" has_bus_name org.a11y.Bus
    # Qt publishes its widgets over AT-SPI only with this set.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Runs the command and exits with its status, which stops the session.
run_in_session() {
    local status=0
    "$@" || status=$?
    exit "$status"
}
