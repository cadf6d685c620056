#!/usr/bin/env bash
# The recorded font selection against timing, lifetimes and odd file systems,
# through the real program on the offscreen platform:
#   record_lifetime.sh TARNWICK
# A font that arrives while the window starts makes the next start record
# anew; a running window runs on through later records; a FIFO where the
# record should be, an unclean cache path, and a cache home, home or cache
# folder that is a link neither hang nor stop the recording, and the record
# is taken; a start killed while it replaces the record, or one on a nearly
# full or a read-only disk, leaves nothing behind and prints nothing, and the
# next start with room records; starts write nothing but the record; an earlier
# version's folders of links go; with no home, or as root with another
# user's, nothing is written.
set -euo pipefail
program=$1
scratch=$(mktemp -d)
started_pids=()
mounted=
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    kill "${started_pids[@]}" 2>/dev/null || true
    wait || true
    [ -z "$mounted" ] || umount "$mounted"
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/home/.local/share XDG_RUNTIME_DIR=$scratch/runtime
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME/fontconfig"
mkdir -m 700 "$XDG_RUNTIME_DIR"
record=$XDG_CACHE_HOME/tarnwick/fonts
user_fonts=$XDG_DATA_HOME/fonts
# DejaVu is the only face here with Armenian; hidden from the system's fonts,
# a copy of it in the user's folder is a font that comes, and that the
# selection then holds.
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# start [ENV...]: the window, with ENV; its process in $started, what it
# printed in $scratch/said.
start() {
    env "$@" "$program" >"$scratch/said" 2>&1 &
    started=$!
    started_pids+=("$started")
}
stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
version() { stat -c %i:%Y "$record" 2>/dev/null || echo none; }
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
# How many of fontconfig's caches window $1 has mapped, once it has drawn.
caches_of() {
    maps "$1" "/liberation" || fail "window $1 drew with no Liberation font"
    grep -o '/[^ ]*\.cache-[0-9]*$' "/proc/$1/maps" | sort -u | wc -l
}
# A window with a recorded selection reads the caches of fewer folders than
# one without, which reads every font folder's.
plain_caches=
with_selection() {
    [ -n "$plain_caches" ] || {
        start "$@" XDG_CACHE_HOME=/proc/no-cache
        plain_caches=$(caches_of "$started")
        stop "$started"
    }
    start "$@"
    local found
    found=$(caches_of "$started")
    stop "$started"
    [ "$found" -lt "$plain_caches" ]
}
# start_recording [ENV...]: a start that must record anew; stopped once it has.
start_recording() {
    local before
    before=$(version)
    start "$@"
    recorded_anew "$before" || fail "no record anew ($*)"
    stop "$started"
}
# What a program changes is new only a second after it started.
settle() { sleep 1.1; }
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
settle
start
first=$started
maps "$first" "/liberation" || fail "the first window drew with no Liberation font"
mkdir -p "$user_fonts"
cp "$dejavu" "$user_fonts/added.ttf"
sleep 3
[ -e "$record" ] && fail "the first start recorded, though a font came after it started"
stop "$first"
settle
start_recording
grep -q "<glob>$user_fonts/added.ttf</glob>" "$record" || fail "the record misses the font that came"
with_selection || fail "the start after that takes no selection"

echo "== a running window through two later records"
start
holder=$started
for year in 2001 2002; do
    touch -d "$year-01-01" "$user_fonts/added.ttf"
    settle
    start_recording
done
kill -0 "$holder" || fail "the running window ended"
stop "$holder"

echo "== a FIFO where the record should be"
rm "$record"
mkfifo "$record"
start_recording
[ -f "$record" ] || fail "the FIFO is still there"

echo "== links: the cache home, the home, the program's folder; and an unclean path"
mkdir -p "$scratch/disk/cache" "$scratch/disk/home" "$scratch/disk/tarnwick" "$scratch/linked"
ln -s "$scratch/disk/cache" "$scratch/linked/cache"
ln -s "$scratch/disk/home" "$scratch/linked/home"
mkdir -p "$scratch/mine"
ln -s "$scratch/disk/tarnwick" "$scratch/mine/tarnwick"
for case in "cache home a link:XDG_CACHE_HOME=$scratch/linked/cache" \
    "home a link, with no .cache in it:HOME=$scratch/linked/home" \
    "the program's folder a link:XDG_CACHE_HOME=$scratch/mine" \
    "a trailing / and a /./:XDG_CACHE_HOME=$scratch/odd/./cache/"; do
    setting=${case#*:}
    if [[ $setting == HOME=* ]]; then
        where=(-u XDG_CACHE_HOME "$setting")
        record=${setting#HOME=}/.cache/tarnwick/fonts
    else
        where=("$setting")
        record=${setting#XDG_CACHE_HOME=}/tarnwick/fonts
    fi
    plain_caches=
    start_recording "${where[@]}"
    with_selection "${where[@]}" || fail "the record is not taken: ${case%%:*}"
done
[ -L "$scratch/mine/tarnwick" ] || fail "the program's own folder, a link, was moved"
record=$XDG_CACHE_HOME/tarnwick/fonts
plain_caches=

echo "== a start killed as it replaces the record"
folder=$XDG_CACHE_HOME/tarnwick
beside() { find "$folder" -mindepth 1 -not -name fonts | wc -l; }
if strace -f -qq -o /dev/null true 2>/dev/null; then
    # The record's new file is written unnamed, then named (linkat), then
    # renamed over the record: a kill at each step.
    for call in linkat rename; do
        touch -d "2003-01-01" "$user_fonts/added.ttf"
        settle
        before=$(cat "$record")
        # (In a shell of its own, which keeps the news of the kill to itself.)
        bash -c 'timeout 20 strace -f -qq -o /dev/null -e trace="$1" \
            -e inject="$1":signal=KILL:when=1 "$2" >/dev/null 2>&1; true' - "$call" "$program" \
            2>/dev/null
        [ "$before" = "$(cat "$record")" ] || fail "killed at $call, the record is not the old one"
        echo "killed at $call: $(beside) file(s) left beside the record"
        # What a stopped replacement named is removed once it is ten seconds old.
        find "$folder" -mindepth 1 -not -name fonts -exec touch -d '-1 minute' {} +
        start_recording
        [ -s "$scratch/said" ] && fail "the next start said: $(cat "$scratch/said")"
        [ "$(beside)" -eq 0 ] || fail "killed at $call, left: $(ls -A "$folder")"
        with_selection || fail "killed at $call, no selection taken after"
    done
else
    echo "skipped: strace cannot trace here"
fi

echo "== an earlier version's folders of links"
mkdir -p "$folder/farms/0123/links" "$folder/fonts-1-2.d"
ln -s "$dejavu" "$folder/farms/0123/links/a.ttf"
touch "$folder/farms/0123/lock"
touch -d "2004-01-01" "$user_fonts/added.ttf"
settle
start_recording
[ "$(beside)" -eq 0 ] || fail "left of an earlier version: $(ls -A "$folder")"

echo "== five starts in alternating languages, in a new home"
fresh=$scratch/fresh
mkdir -p "$fresh"
where=(HOME="$fresh" XDG_CACHE_HOME="$fresh/cache" XDG_CONFIG_HOME="$fresh/config"
    XDG_DATA_HOME="$fresh/data")
record=$fresh/cache/tarnwick/fonts
system_caches() { find /var/cache/fontconfig -type f 2>/dev/null | wc -l; }
before=$(system_caches)
settle
for lang in C.UTF-8 en_CA.UTF-8 C.UTF-8 en_CA.UTF-8 C.UTF-8; do
    start_recording "${where[@]}" LANG="$lang"
done
written=$(find "$fresh" -type f -not -path "$record" | wc -l)
echo "files written but the record: $written in the home, $(($(system_caches) - before)) in the system's caches"
[ "$written" -eq 0 ] || fail "written in the home: $(find "$fresh" -type f -not -path "$record")"
[ "$(system_caches)" -eq "$before" ] || fail "a cache written to the system's folder"
record=$XDG_CACHE_HOME/tarnwick/fonts

echo "== a nearly full disk, a read-only one, then room"
if [ "$(id -u)" -eq 0 ] && mkdir -p "$scratch/small" && mount -t tmpfs -o size=1m tmpfs "$scratch/small"; then
    mounted=$scratch/small
    record=$mounted/tarnwick/fonts
    mkdir -p "$mounted/tarnwick"
    for room in 4 16 64; do
        rm -f "$mounted/filler" "$record"
        free=$(($(stat -f -c '%a*%S' "$mounted") - room * 1024))
        head -c "$free" /dev/zero >"$mounted/filler" 2>/dev/null || true
        start XDG_CACHE_HOME="$mounted"
        sleep 3.5
        stop "$started"
        [ -s "$scratch/said" ] && fail "with $room KiB free, it said: $(cat "$scratch/said")"
        left=$(find "$mounted/tarnwick" -mindepth 1 -not -name fonts | wc -l)
        echo "with $room KiB free: record $([ -f "$record" ] && echo written || echo none), $left other file(s)"
        [ "$left" -eq 0 ] || fail "with $room KiB free, left: $(ls -A "$mounted/tarnwick")"
    done
    rm -f "$mounted/filler" "$record"
    mount -o remount,ro "$mounted"
    start XDG_CACHE_HOME="$mounted"
    sleep 3.5
    stop "$started"
    mount -o remount,rw "$mounted"
    [ -s "$scratch/said" ] && fail "on a read-only disk, it said: $(cat "$scratch/said")"
    [ -z "$(ls -A "$mounted/tarnwick")" ] || fail "on a read-only disk: $(ls -A "$mounted/tarnwick")"
    echo "read-only: nothing written, nothing said"
    start_recording XDG_CACHE_HOME="$mounted"
    with_selection XDG_CACHE_HOME="$mounted" || fail "with room again, no selection taken"
    plain_caches=
    record=$XDG_CACHE_HOME/tarnwick/fonts
else
    echo "skipped: root only"
fi

echo "== no home, and root with another user's home"
if [ "$(id -u)" -eq 0 ]; then
    theirs=$scratch/theirs
    mkdir -p "$theirs/.cache/tarnwick"
    chown 65534:65534 "$theirs" "$theirs/.cache"
    had_root_cache=$([ -e /.cache ] && echo yes || echo no)
    cd "$scratch"
    start -u HOME -u XDG_CACHE_HOME
    homeless=$started
    start HOME="$theirs" -u XDG_CACHE_HOME
    sleep 3.5 # time for a recording, were there one
    stop "$started"
    stop "$homeless"
    [ "$had_root_cache" = yes ] || [ ! -e /.cache ] || fail "root with no home wrote /.cache"
    [ -z "$(ls -A "$theirs/.cache/tarnwick")" ] || fail "root wrote into another user's home"
else
    echo "skipped: root only"
fi
[ "$status" -eq 0 ] && echo "the record held through every case"
exit "$status"
