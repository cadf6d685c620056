#!/usr/bin/env bash
# One check of the built packages:
#   check_deb.sh lintian CHANGES APP_ID     the source and binary packages
#   check_deb.sh contents|desktop_files|runs DEB APP_ID
set -euo pipefail
aspect=$1 deb=$2 app_id=$3
[ -f "$deb" ] || { echo "no package at $deb: run ./package first"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case $aspect in
lintian)
    # Every tag fails, down to the pedantic ones: a tag kept is overridden in
    # debian/, with the reason beside it. The one exception: the package
    # keeps Debian 12's Standards-Version, which Debian 13's lintian finds
    # out of date and Debian 12's would find too new were it 13's.
    lintian --info --display-info --pedantic --fail-on error,warning,info,pedantic \
        --suppress-tags out-of-date-standards-version "$deb"
    ;;
contents)
    hicolor=./usr/share/icons/hicolor
    expected=(./usr/bin/tarnwick
        "./usr/share/applications/$app_id.desktop"
        "./usr/share/metainfo/$app_id.metainfo.xml"
        ./usr/share/doc/tarnwick/changelog.gz
        ./usr/share/doc/tarnwick/copyright
        ./usr/share/man/man1/tarnwick.1.gz
        ./usr/share/man/fr/man1/tarnwick.1.gz
        "$hicolor/scalable/apps/$app_id.svg")
    read -r -a sizes <"$(dirname "$0")/../../data/icon-sizes"
    for size in "${sizes[@]}"; do
        expected+=("$hicolor/${size}x${size}/apps/$app_id.png")
    done
    actual=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
    diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$actual")
    # The 128 x 128 icon is the window's own: 32 bits a pixel.
    dpkg-deb -x "$deb" "$scratch"
    file "$scratch/usr/share/icons/hicolor/128x128/apps/$app_id.png" | grep -q '128 x 128, 8-bit/color RGBA'
    ;;
desktop_files)
    dpkg-deb -x "$deb" "$scratch"
    desktop-file-validate "$scratch/usr/share/applications/$app_id.desktop"
    appstreamcli validate --no-net --pedantic "$scratch/usr/share/metainfo/$app_id.metainfo.xml"
    ;;
runs)
    dpkg-deb -x "$deb" "$scratch"
    # A session of its own, so that nothing of the program's outlives the check.
    # shellcheck disable=SC2016 # the session's own script
    "$(dirname "$0")/../../tools/x-session" bash -c '
        "$1" & app=$!
        found=$(timeout 20 xdotool search --sync --onlyvisible --name "^Tarnwick$")
        kill "$app"
        wait "$app" 2>/dev/null || true
        [ -n "$found" ]
    ' runs "$scratch/usr/bin/tarnwick"
    echo "the packaged program opened its window"
    ;;
*)
    echo "unknown check: $aspect"
    exit 2
    ;;
esac
