#!/usr/bin/env bash
# While another installer holds one of dpkg's or apt's locks, the scripts'
# apt waits, says within seconds what it waits for, and goes on once the lock
# is free; for each lock in turn:
#   apt_lock.sh SOURCE_DIR      (as root, whose locks they are; skipped otherwise)
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "skipped: root only"; exit 77; }
source "$1/tools/common.sh"
scratch=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/archives/partial"

failures=0
for lock in /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock; do
    rm -f "$scratch/held"
    # Another installer: it holds the lock as dpkg and apt do (fcntl), for
    # four seconds.
    python3 -c '
import fcntl, sys, time
lock = open(sys.argv[1], "a")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2] + "/held", "w").close()
time.sleep(4)' "$lock" "$scratch" &
    holder=$!
    until [ -e "$scratch/held" ]; do sleep 0.1; done
    start=$SECONDS
    # apt-get clean takes the lists lock and needs no network; it cleans only
    # a scratch folder here. What it says goes to a file, read as it comes.
    apt_get -o Dir::Cache::archives="$scratch/archives/" -o Dir::Cache::pkgcache= \
        -o Dir::Cache::srcpkgcache= clean >"$scratch/said" 2>&1 &
    apt=$!
    for ((tries = 0; tries < 30; tries++)); do
        grep -q "waiting for another package installer to finish: $lock" "$scratch/said" && break
        sleep 0.1
    done
    said_after=$((SECONDS - start))
    wait "$apt"
    waited=$((SECONDS - start))
    wait "$holder" || true
    holder=
    cat "$scratch/said"
    if grep -q "waiting for another package installer to finish: $lock" "$scratch/said" &&
        [ "$said_after" -le 3 ] && [ "$waited" -ge 3 ]; then
        echo "ok: $lock: said so within $said_after s, went on after $waited s"
    else
        echo "FAILED: $lock: said so after $said_after s, went on after $waited s"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
