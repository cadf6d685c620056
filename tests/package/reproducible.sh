#!/usr/bin/env bash
# Builds the packages a second time, from a copy of the sources in another
# folder, on a tmpfs and under umask 077, and checks that they are the same,
# byte for byte, as the ones ./package built here: the Debian packages, the
# Windows installer and the page. Neither the file system nor the builder's
# umask may reach them. diffoscope shows where they differ.
#   reproducible.sh SOURCE_DIR BUILT_FILE...
set -euo pipefail
source_dir=$1
shift
source "$source_dir/tools/common.sh"
for built in "$@"; do
    [ -f "$built" ] || { echo "no package at $built: run ./package first"; exit 1; }
done

[ "$(stat -f -c %T /dev/shm)" = tmpfs ] || { echo "no tmpfs at /dev/shm to build on"; exit 1; }
scratch=$(mktemp -d /dev/shm/tarnwick-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/elsewhere/tarnwick
mkdir -p "$copy"
copy_sources "$source_dir" "$copy"
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
(umask 077 && "$copy/package" >/dev/null)

status=0
for built in "$@"; do
    again=$copy/${built#"$source_dir"/}
    if cmp -s "$built" "$again"; then
        echo "the same twice: $(basename "$built") $(sha256sum <"$built" | cut -d' ' -f1)"
    else
        echo "they differ: $(sha256sum "$built" "$again")"
        diffoscope "$built" "$again" || true
        [ -z "${KEEP_COPY:-}" ] || cp "$again" "/tmp/$(basename "$built").again"
        status=1
    fi
done
exit "$status"
