#!/usr/bin/env bash
# shellcheck disable=SC2016 # the stand-ins' scripts are in single quotes
# Which browser ./run web starts, for each default browser the desktop may
# name, as root and as a user: the default one through xdg-open, but Chromium
# as root itself, without its sandbox; Chromium where there is none. It says
# which.
#   run_web_browser.sh SOURCE_DIR
# ./run runs from a copy, against stand-ins for dpkg, the build, xdg-settings
# and the browsers, so nothing is installed, built or opened; as a user only
# where the test runs as one.
set -euo pipefail
source=$1

# default browser | as | what starts | what ./run says, after "./run: opening it in "
cases='
firefox-esr.desktop | user | xdg-open file://PAGE                   | the desktop'"'"'s default browser, firefox-esr.desktop
firefox-esr.desktop | root | xdg-open file://PAGE                   | the desktop'"'"'s default browser, firefox-esr.desktop
chromium.desktop    | user | xdg-open file://PAGE                   | the desktop'"'"'s default browser, chromium.desktop
chromium.desktop    | root | chromium --no-sandbox --app=file://PAGE | Chromium, as root without its sandbox
                    | user | chromium --app=file://PAGE             | Chromium
                    | root | chromium --no-sandbox --app=file://PAGE | Chromium, as root without its sandbox
'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir -p "$scratch/copy/tools" "$scratch/copy/build/web" "$scratch/stand-ins"
cp "$source/run" "$scratch/copy/"
cp "$source/tools/common.sh" "$scratch/copy/tools/"
page=$scratch/copy/build/web/tarnwick-1.00.html
: >"$page"
touch "$scratch/copy/build/web/CMakeCache.txt"
started=$scratch/started
stand_in() { # NAME BODY
    printf '#!/bin/sh\n%s\n' "$2" >"$scratch/stand-ins/$1"
    chmod 755 "$scratch/stand-ins/$1"
}
# Everything is installed and built; a browser notes how it was started.
stand_in dpkg-query 'echo installed'
stand_in cmake 'exit 0'
for browser in xdg-open chromium; do stand_in "$browser" 'echo "${0##*/} $*" >'"$started"; done

failures=0
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
while IFS='|' read -r browser user expected said; do
    browser=$(trim "$browser") user=$(trim "$user")
    [ -n "$user" ] || continue
    expected=$(trim "${expected//PAGE/$page}") said="./run: opening it in $(trim "$said")"
    name="default browser ${browser:-none}, as $user"
    as=()
    if [ "$user" = user ] && [ "$(id -u)" -eq 0 ]; then
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    elif [ "$user" = root ] && [ "$(id -u)" -ne 0 ]; then
        echo "---- $name: left out here, as this test runs as a user"
        continue
    fi
    stand_in xdg-settings "[ -z '$browser' ] || echo '$browser'"
    : >"$started"
    chmod 666 "$started"
    output=$(cd "$scratch" && "${as[@]}" env -i HOME="$scratch" PATH="$scratch/stand-ins:/usr/bin:/bin" \
        DISPLAY=:99 copy/run web 2>&1) || true
    problems=()
    [ "$(cat "$started")" = "$expected" ] ||
        problems+=("started \"$(cat "$started")\", not \"$expected\"")
    [ "$(tail -n 1 <<<"$output")" = "$said" ] ||
        problems+=("said \"$(tail -n 1 <<<"$output")\", not \"$said\"")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok: $name: $expected"
    else
        echo "FAILED: $name: ${problems[*]}"
        failures=$((failures + 1))
    fi
done <<<"$cases"
[ "$failures" -eq 0 ]
