#!/usr/bin/env bash
# The next release, as a maintainer would make it (tools/next-release: a copy
# of the work tree with tools/release, dated now); then its installer alone,
# built with this build's toolchain.
#   make_next_release.sh SOURCE_DIR OUT_DIR TOOLCHAIN
# Leaves in OUT_DIR the copy (tarnwick/, built in tarnwick/build/), and the
# next version and its SOURCE_DATE_EPOCH in the files version and epoch.
set -euo pipefail
source_dir=$1 out=$2 toolchain=$3
epoch=$(date +%s)
rm -rf "$out"
mkdir -p "$out"
next=$("$source_dir/tools/next-release" "$out")
copy=$out/tarnwick
cmake -S "$copy" -B "$copy/build" -G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF >/dev/null
SOURCE_DATE_EPOCH=$epoch cmake --build "$copy/build" --target msi >/dev/null
test -f "$copy/build/tarnwick-$next-x64.msi"
echo "$next" >"$out/version"
echo "$epoch" >"$out/epoch"
