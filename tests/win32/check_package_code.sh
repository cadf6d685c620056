#!/usr/bin/env bash
# The installer's package code and times, from Linux: builds the installer
# again from the files the build gave wixl, as they are and with another
# .exe, and checks that the same files give the same bytes, that other files
# give another package code, and that set-package-code stops at a GUID it
# does not know.
#   check_package_code.sh MSI STAGE_DIR SET_PACKAGE_CODE GUID...
# STAGE_DIR holds the .wxs, the .exe and the icon that the build gave wixl.
set -euo pipefail
built=$1 stage=$2 set_package_code=$3
shift 3
guids=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -p "$stage/tarnwick.wxs" "$stage/tarnwick.ico" "$stage/tarnwick.exe" "$scratch/"
status=0
check() { # WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; status=1; fi
}
summary() { TZ=UTC msiinfo suminfo "$1" | sed -n "s/^$2: //p"; }
epoch=$(date -u -d "$(summary "$built" Created) UTC" +%s)
build() { # MSI [GUID...]: wixl, then set-package-code with the GUIDs given
    local msi=$1
    shift
    (cd "$scratch" && wixl --arch x64 -o "$msi" tarnwick.wxs &&
        "$set_package_code" "$msi" "$epoch" "$@" >/dev/null)
}
code() { summary "$1" "Revision number (UUID)"; }

build "$scratch/again.msi" "${guids[@]}"
check "the same files give the same installer, byte for byte" cmp -s "$built" "$scratch/again.msi"

# The same version with another program: a byte more at the end of the .exe.
printf '\0' >>"$scratch/tarnwick.exe"
touch -r "$stage/tarnwick.exe" "$scratch/tarnwick.exe"
build "$scratch/other.msi" "${guids[@]}"
check "another .exe, another package code ($(code "$scratch/other.msi"))" \
    test "$(code "$scratch/other.msi")" != "$(code "$built")"

# Each of the installer's GUIDs left out in turn: the build stops, naming it.
for left_out in "${!guids[@]}"; do
    known=("${guids[@]}")
    unset "known[$left_out]"
    said=$(build "$scratch/stop.msi" "${known[@]}" 2>&1 >/dev/null) && said=""
    check "a GUID set-package-code does not know stops it (${guids[$left_out]})" \
        grep -qi "does not know.*${guids[$left_out]}" <<<"$said"
done
exit "$status"
