#!/usr/bin/env bash
# Starts the window twice with a font cache of its own: first as with no
# selection recorded (which then records one), then with that selection. Both
# must draw in the same faces from the same font files, to the pixel.
#   faces_match.sh FACE_PROBE [COPIES [COLLATION]]
# With COPIES, the user's font folder first gets that many copies of every
# installed font (as links, which fontconfig counts as fonts of their own),
# numbered in the order of COLLATION, a locale (C unless given).
# Then a font installed, or a record that is not one, must not be taken for
# a selection that holds.
set -euo pipefail
probe=$1
copies=${2:-0}
collation=${3:-C}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$HOME/.local/share XDG_RUNTIME_DIR=$scratch/runtime
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$HOME" "$scratch"/{without,with,added,recorded-anew,garbled}
mkdir -m 700 "$XDG_RUNTIME_DIR"

[ "$copies" -eq 0 ] ||
    "$(dirname "$0")/../../tools/font-copies" "$XDG_DATA_HOME/fonts" "$copies" "$collation"
echo "fonts: $(fc-list | wc -l)"
sleep 1.1 # a start records only what changed over a second before it

"$probe" "$scratch/without"
"$probe" "$scratch/with"
# The record accepts the folders that lead to the files, then the files.
echo "selection: $(awk '/<acceptfont>/ { block++ } block == 2 && /<glob>/ { n++ } END { print n }' \
    "$XDG_CACHE_HOME/tarnwick/fonts") font files"
cat "$scratch/without/faces.txt"
status=0
grep -qx "selection in use: no" "$scratch/without/faces.txt" || { echo "FAIL: a selection in use at first"; status=1; }
grep -qx "selection in use: yes" "$scratch/with/faces.txt" || { echo "FAIL: the recorded selection not in use"; status=1; }
diff <(tail -n +2 "$scratch/without/faces.txt") <(tail -n +2 "$scratch/with/faces.txt") ||
    { echo "FAIL: other faces or files with the selection"; status=1; }
for picture in form.png warning.png; do
    cmp "$scratch/without/$picture" "$scratch/with/$picture" ||
        { echo "FAIL: $picture differs with the selection"; status=1; }
done
[ "$status" -eq 0 ] && echo "the same faces, files and pixels with the selection"

in_use() { sed -n 's/^selection in use: //p' "$scratch/$1/faces.txt"; }
mkdir -p "$XDG_DATA_HOME/fonts/added"
ln -s "$(fc-match --format '%{file}' sans-serif)" "$XDG_DATA_HOME/fonts/added/added.ttf"
sleep 1.1 # a start records only what changed over a second before it
"$probe" "$scratch/added"
"$probe" "$scratch/recorded-anew"
sed -i 's/<glob>/<glob>x/' "$XDG_CACHE_HOME/tarnwick/fonts"
"$probe" "$scratch/garbled"
said="after a font is installed: $(in_use added), then $(in_use recorded-anew); garbled: $(in_use garbled)"
echo "$said"
[ "$said" = "after a font is installed: no, then yes; garbled: no" ] || { echo "FAIL"; status=1; }
exit "$status"
