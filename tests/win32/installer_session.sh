# shellcheck shell=bash disable=SC2034 # status, app and started are the sourcing script's
# What the installer's tests share, in the Wine prefix of their session:
# their checks, and the installed program started and ended.
status=0
check() { # WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; status=1; fi
}
quiet() { "$@" </dev/null 2>/dev/null; }

# Starts PROGRAM and waits for its window, which PROBE reads: app is then its
# process, and started whether its window came.
start_program() { # PROGRAM PROBE
    wine "$1" </dev/null >/dev/null 2>&1 &
    app=$!
    started=false
    for _ in $(seq 100); do
        if quiet wine "$2" window | grep -q '"title":"Tarnwick"'; then started=true; break; fi
        sleep 0.1
    done
}

# Ends every Wine process of the session, the program too, as a restart does.
end_processes() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wait "$app" 2>/dev/null || true
}
