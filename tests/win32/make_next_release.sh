#!/usr/bin/env bash
# The next release, as a maintainer would make it: a copy of the work tree
# as it is, with tools/release (the note in English and in French), dated
# now; then its installer alone, built with this build's toolchain.
#   make_next_release.sh SOURCE_DIR OUT_DIR TOOLCHAIN VERSION
# Leaves in OUT_DIR the copy (tarnwick/, built in tarnwick/build/), and the
# next version and its SOURCE_DATE_EPOCH in the files version and epoch.
set -euo pipefail
source_dir=$1 out=$2 toolchain=$3 version=$4
epoch=$(date +%s)
major=${version%%.*} minor=$((10#${version#*.}))
if [ "$minor" -lt 99 ]; then
    next=$(printf '%d.%02d' "$major" $((minor + 1)))
else
    next="$((major + 1)).00"
fi
rm -rf "$out"
copy=$out/tarnwick
mkdir -p "$copy"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && xargs -0 cp --parents -t "$copy")
SOURCE_DATE_EPOCH=$epoch "$copy/tools/release" "$next" "The installer upgrades in place." \
    fr="Le programme d'installation met à niveau sur place." >/dev/null
cmake -S "$copy" -B "$copy/build" -G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF >/dev/null
SOURCE_DATE_EPOCH=$epoch cmake --build "$copy/build" --target msi >/dev/null
test -f "$copy/build/tarnwick-$next-x64.msi"
echo "$next" >"$out/version"
echo "$epoch" >"$out/epoch"
