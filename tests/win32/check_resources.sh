#!/usr/bin/env bash
# Reads the resources of the built .exe back, from Linux, and checks its
# version information, its manifest and its 128 x 128, 32-bit icon.
#   check_resources.sh WINDRES EXE VERSION
# VERSION is the project's, such as 1.01: Windows reads it as 1.1.0.0.
set -euo pipefail
windres=$1 exe=$2 version=$3
major=${version%%.*} minor=$((10#${version#*.}))
rc=$("$windres" -i "$exe" -O rc | tr -d '\0')
status=0
has() { # WHAT PATTERN
    if grep -Eq "$2" <<<"$rc"; then echo "ok   $1"; else echo "FAIL $1"; status=1; fi
}
has "file version $version" "FILEVERSION $major, ?$minor, ?0, ?0"
has "product version $version" "PRODUCTVERSION $major, ?$minor, ?0, ?0"
has "FileVersion string" "VALUE \"FileVersion\", \"${version//./\\.}\""
has "ProductVersion string" "VALUE \"ProductVersion\", \"${version//./\\.}\""
has "ProductName" 'VALUE "ProductName", "Tarnwick"'
has "InternalName" 'VALUE "InternalName", "Tarnwick"'
has "English version strings" 'BLOCK "040904b0"'
has "French version strings, for Canada" 'BLOCK "0c0c04b0"'
has "French description" 'VALUE "FileDescription", L?"V(é|\\351)rifie un num(é|\\351)ro'
has "both languages listed" 'VALUE "Translation", 0x409, 1200, 0xc0c, 1200'
has "per-monitor DPI awareness (v2)" 'PerMonitorV2'
# windres writes the manifest as a string, its quotes doubled.
has "the manifest's assembly at $version" "name=\"+Tarnwick\"+ version=\"+$major\\.$minor\\.0\\.0\""
has "icon group 1" '^1 14 '
# An icon image's BITMAPINFOHEADER: size 40, width 128, height 2 x 128, one
# plane and 32 bits a pixel.
has "a 128 x 128 icon image, 32 bits a pixel" '0x28L *, *0x80L *, *0x100L *, *0x200001L'
exit "$status"
