#!/usr/bin/env bash
# shellcheck disable=SC2016 # the stand-ins' scripts are in single quotes
# Which of dpkg's states count as a package being there, so that the scripts
# do not install it again: what dpkg-query says of it, against a stand-in for
# apt that notes whether it was asked.
#   installed_status.sh SOURCE_DIR
set -euo pipefail
source "$1/tools/common.sh"

# dpkg's state of the package | whether apt is asked for it
cases='
installed                   | no
triggers-pending            | no
triggers-awaited            | no
half-configured             | yes
unpacked                    | yes
config-files                | yes
not known to dpkg           | yes
'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/stand-ins"
stand_in() { # NAME BODY
    printf '#!/bin/sh\n%s\n' "$2" >"$scratch/stand-ins/$1"
    chmod 755 "$scratch/stand-ins/$1"
}
stand_in apt-get 'for a; do [ "$a" = install ] && echo asked >>'"$scratch/asked"'; done; exit 0'
stand_in sudo 'exec "$@"'
stand_in fc-cache 'exit 0'
PATH=$scratch/stand-ins:$PATH

failures=0
while IFS='|' read -r state asked; do
    state=$(xargs <<<"$state")
    [ -n "$state" ] || continue
    if [ "$state" = "not known to dpkg" ]; then
        stand_in dpkg-query 'echo "dpkg-query: no packages found matching $3" >&2; exit 1'
    else
        stand_in dpkg-query "echo $state"
    fi
    rm -f "$scratch/asked"
    ensure_packages some-package >/dev/null 2>&1
    got=no
    [ ! -e "$scratch/asked" ] || got=yes
    if [ "$got" = "$(xargs <<<"$asked")" ]; then
        echo "ok: $state: apt asked: $got"
    else
        echo "FAILED: $state: apt asked: $got"
        failures=$((failures + 1))
    fi
done <<<"$cases"
[ "$failures" -eq 0 ]
