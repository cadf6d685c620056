#!/usr/bin/env bash
# Builds the package a second time, from a copy of the sources in another
# folder, and checks that it is the same, byte for byte, as the one ./package
# built here. diffoscope shows where they differ.
#   reproducible.sh SOURCE_DIR DEB
set -euo pipefail
source_dir=$1 deb=$2
[ -f "$deb" ] || { echo "no package at $deb: run ./package first"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/elsewhere/tarnwick
mkdir -p "$copy"
# The files of the work tree as they are, without the build trees.
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && xargs -0 cp --parents -t "$copy")
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
"$copy/package" >/dev/null

again=$(ls "$copy"/build/package/tarnwick_*.deb)
if cmp -s "$deb" "$again"; then
    echo "same package twice: $(sha256sum <"$deb" | cut -d' ' -f1)"
    exit 0
fi
echo "the packages differ: $(sha256sum "$deb" "$again")"
diffoscope "$deb" "$again" || true
exit 1
