#!/usr/bin/env bash
# The recorded font selection against timing, lifetimes and odd file systems,
# through the real program on the offscreen platform:
#   record_lifetime.sh TARNWICK
# A font that arrives while the window starts makes the next start record
# anew; a running window keeps its farm through later records; a FIFO where
# the record should be, or an unclean cache path, neither hangs nor stops the
# recording; alternating starts leave no fontconfig caches behind; with no
# home, or as root with another user's, nothing is written.
set -euo pipefail
program=$1
scratch=$(mktemp -d)
started_pids=()
trap 'kill "${started_pids[@]}" 2>/dev/null || true; wait || true; rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/home/.local/share XDG_RUNTIME_DIR=$scratch/runtime
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME/fontconfig"
mkdir -m 700 "$XDG_RUNTIME_DIR"
record=$XDG_CACHE_HOME/tarnwick/fonts
farms=$XDG_CACHE_HOME/tarnwick/farms
user_fonts=$XDG_DATA_HOME/fonts
# DejaVu is the only face here with Armenian; hidden from the system's fonts,
# a copy of it in the user's folder is a font that comes, and that the
# selection then holds (a new version of it makes a new farm).
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# start [ENV...]: the window, with ENV; its process in $started.
start() {
    env "$@" "$program" >/dev/null 2>&1 &
    started=$!
    started_pids+=("$started")
}
stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
version() { stat -c %i "$record" 2>/dev/null || echo none; }
# Waits, 30 s at the most, for a record other than version $1.
recorded_anew() {
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        [ -f "$record" ] && [ "$(version)" != "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# Waits, 10 s at the most, until window $1 has mapped a file matching $2.
maps() {
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        grep -q "$2" "/proc/$1/maps" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
# A window with a recorded selection maps its farm's fontconfig cache.
with_selection() { maps "$1" "/tarnwick/farms/[0-9a-f]*/fontconfig/"; }
# start_recording [ENV...]: a start that must record anew; stopped once it has.
start_recording() {
    local before
    before=$(version)
    start "$@"
    recorded_anew "$before" || fail "no record anew ($*)"
    stop "$started"
}
hide() { # the user's font configuration, rejecting the files that match each glob
    {
        echo '<?xml version="1.0"?>'
        echo '<fontconfig><selectfont><rejectfont>'
        local glob
        for glob in "$@"; do echo "<glob>$glob</glob>"; done
        echo '</rejectfont></selectfont></fontconfig>'
    } >"$XDG_CONFIG_HOME/fontconfig/fonts.conf"
}

echo "== a font copied in while the first start loads its fonts"
hide "$(dirname "$dejavu")/*"
start
first=$started
maps "$first" "/liberation" || fail "the first window drew with no Liberation font"
mkdir -p "$user_fonts"
cp "$dejavu" "$user_fonts/added.ttf"
recorded_anew none || fail "the first start recorded nothing"
stop "$first"
grep -qx "file $user_fonts/added.ttf" "$record" && fail "the first record holds a font it never loaded"
start_recording
grep -qx "file $user_fonts/added.ttf" "$record" || fail "the next record misses the font that came"
start
with_selection "$started" || fail "the start after that takes no selection"
stop "$started"

echo "== a running window, and two later records of a new version of its font"
start
holder=$started
with_selection "$holder" || fail "the window takes no selection"
held=$(sed -n 's/^farm //p' "$record")
touch -d 2001-01-01 "$user_fonts/added.ttf"
start_recording
touch -d 2002-01-01 "$user_fonts/added.ttf"
start_recording
[ "$(sed -n 's/^farm //p' "$record")" != "$held" ] || fail "the later records share the farm"
kill -0 "$holder" || fail "the running window ended"
links=("$farms/$held/links/"*-added.ttf)
[ -L "${links[0]}" ] || fail "the running window's farm is gone"
stop "$holder"
touch -d 2003-01-01 "$user_fonts/added.ttf"
start_recording
[ -e "$farms/$held" ] && fail "a farm no program holds is kept"
echo "farms now: $(find "$farms" -mindepth 1 -maxdepth 1 | wc -l)"

echo "== a FIFO where the record should be"
rm "$record"
mkfifo "$record"
start_recording
[ -f "$record" ] || fail "the FIFO is still there"

echo "== a cache path with a trailing slash and a /./"
odd=$scratch/odd/./cache/
record=$scratch/odd/cache/tarnwick/fonts
start_recording XDG_CACHE_HOME="$odd"
start XDG_CACHE_HOME="$odd"
with_selection "$started" || fail "the record in $odd is not taken"
stop "$started"
record=$XDG_CACHE_HOME/tarnwick/fonts

echo "== five starts in alternating languages"
fresh=(HOME="$scratch/fresh" XDG_CACHE_HOME="$scratch/fresh/cache"
    XDG_CONFIG_HOME="$scratch/fresh/config" XDG_DATA_HOME="$scratch/fresh/data")
mkdir -p "$scratch/fresh"
record=$scratch/fresh/cache/tarnwick/fonts
system_caches() { find /var/cache/fontconfig -type f 2>/dev/null | wc -l; }
before=$(system_caches)
for lang in C.UTF-8 en_CA.UTF-8 C.UTF-8 en_CA.UTF-8 C.UTF-8; do
    start_recording "${fresh[@]}" LANG="$lang"
done
litter=$(find "$scratch/fresh" -type f -not -path "$scratch/fresh/cache/tarnwick/*" | wc -l)
kept=$(find "$scratch/fresh/cache/tarnwick" -type f -name '*.cache-*' | wc -l)
echo "fontconfig caches: $kept in the program's own folder, $litter elsewhere in the home," \
    "$(($(system_caches) - before)) new in the system's"
[ "$litter" -eq 0 ] || fail "fontconfig caches outside the program's folder"
[ "$kept" -le 1 ] || fail "more than one farm's cache kept"
[ "$(system_caches)" -eq "$before" ] || fail "a cache written to the system's folder"
record=$XDG_CACHE_HOME/tarnwick/fonts

echo "== no home, and root with another user's home"
if [ "$(id -u)" -eq 0 ]; then
    theirs=$scratch/theirs
    mkdir -p "$theirs"
    chown 65534:65534 "$theirs"
    had_root_cache=$([ -e /.cache ] && echo yes || echo no)
    # Time for a recording, were there one.
    cd "$scratch"
    start -u HOME -u XDG_CACHE_HOME
    homeless=$started
    start HOME="$theirs" -u XDG_CACHE_HOME
    sleep 5
    stop "$started"
    stop "$homeless"
    [ "$had_root_cache" = yes ] || [ ! -e /.cache ] || fail "root with no home wrote /.cache"
    [ ! -e "$theirs/.cache" ] || fail "root wrote into another user's home"
else
    echo "skipped: root only"
fi
[ "$status" -eq 0 ] && echo "the record held through every case"
exit "$status"
