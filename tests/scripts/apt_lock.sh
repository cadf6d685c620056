#!/usr/bin/env bash
# While another installer holds apt's package lists lock, the scripts' apt
# waits, says what it waits for, and goes on once the lock is free:
#   apt_lock.sh SOURCE_DIR      (as root, whose lock it is; skipped otherwise)
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "skipped: root only"; exit 77; }
source "$1/tools/common.sh"
scratch=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir "$scratch/partial"
# Another installer: it holds the lock as apt does (fcntl), for six seconds.
python3 -c '
import fcntl, sys, time
lock = open("/var/lib/apt/lists/lock", "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[1] + "/held", "w").close()
time.sleep(6)' "$scratch" &
holder=$!
until [ -e "$scratch/held" ]; do sleep 0.1; done
start=$SECONDS
# apt-get clean takes the lists lock and needs no network; it cleans only a
# scratch folder here.
said=$(apt_get -o Dir::Cache::archives="$scratch/" -o Dir::Cache::pkgcache= \
    -o Dir::Cache::srcpkgcache= clean 2>&1)
waited=$((SECONDS - start))
echo "$said"
echo "went on after $waited s"
grep -q "waiting for another package installer to finish: /var/lib/apt/lists/lock" <<<"$said"
[ "$waited" -ge 4 ]
