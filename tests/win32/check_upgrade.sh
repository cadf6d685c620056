#!/usr/bin/env bash
# This release's installer, then the next one's (make_next_release.sh), in
# the Wine prefix of the session: the next replaces this one in place; this
# one over the next is refused, saying so in the user's language; and over a
# running Tarnwick the upgrade takes effect, at the latest at a restart.
#   wine-session check_upgrade.sh MSI MSI_CLIENT.EXE PROBE.EXE NEXT_RELEASE_DIR
# The words it expects come from the build's table of texts (TARNWICK_TEXTS).
set -euo pipefail
msi=$1 client=$2 probe=$3 next_dir=$4
next_version=$(cat "$next_dir/version") epoch=$(cat "$next_dir/epoch")
next_msi=$next_dir/tarnwick/build/tarnwick-$next_version-x64.msi
next_exe=$next_dir/tarnwick/build/app/tarnwick.exe
folder="$WINEPREFIX/drive_c/Program Files/Tarnwick"
program=$folder/tarnwick.exe
# shellcheck source=installer_session.sh
source "$(dirname "$0")/installer_session.sh"
install() { quiet wine msiexec /i "$(winepath -w "$1")" /qn; }
# Each installed program's name and version, one "NAME VERSION" a line.
installed() {
    quiet wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s | tr -d '\r' |
        awk '/^HKEY/ { if (name != "") print name " " version; name = version = "" }
             $1 == "DisplayName" { sub(/^ *DisplayName +REG_SZ +/, ""); name = $0 }
             $1 == "DisplayVersion" { sub(/^ *DisplayVersion +REG_SZ +/, ""); version = $0 }
             END { if (name != "") print name " " version }'
}
# The Start menu's Tarnwick entries, the user's and all users'.
shortcuts() {
    find "$WINEPREFIX/drive_c/users" "$WINEPREFIX/drive_c/ProgramData" -iname 'tarnwick*.lnk' \
        2>/dev/null | wc -l
}
# shellcheck disable=SC2317 # run through refused
text() { # LANGUAGE NAME
    /usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]][sys.argv[3]])' \
        "$TARNWICK_TEXTS" "$1" "$2"
}
# What the installer of MSI says, and its result, in the language of LANG.
refusal() { # MSI LANG
    LANG=$2 quiet wine "$client" "$(winepath -w "$1")" | tr -d '\r' || true
}
# shellcheck disable=SC2317 # run through check
alone() { cmp -s "$program" "$next_exe" && [ "$(ls "$folder")" = tarnwick.exe ]; }
# shellcheck disable=SC2317 # run through check
refused() { # LANGUAGE SAID: refused, with the table's message in LANGUAGE
    local message
    message=$(text "$1" package_newerInstalled) &&
        grep -qx "result: 1603" <<<"$2" && grep -qxF "message: $message" <<<"$2"
}
# The upgrade leaves what the next release installs, and nothing more.
upgraded() {
    check "one Tarnwick in the installed programs, at $next_version ($(installed | paste -sd ,))" \
        test "$(installed | grep -c '^Tarnwick ')" = 1 -a "$(installed | grep '^Tarnwick ')" = "Tarnwick $next_version"
    check "the next release's program in place, alone in its folder" alone
    check "one Start-menu shortcut ($(shortcuts))" test "$(shortcuts)" = 1
}

check "this release installs" install "$msi"
check "the next installs over it" install "$next_msi"
upgraded
# A cabinet keeps a file's time to two seconds, as a local time: UTC here.
check "the program dated its release's SOURCE_DATE_EPOCH" \
    test "$(stat -c %Y "$program")" = $((epoch / 2 * 2))
check "and the installer too" \
    test "$(TZ=UTC msiinfo suminfo "$next_msi" | sed -n 's/^Created: //p' | TZ=UTC date -f - +%s)" = "$epoch"

for language in en fr; do
    said=$(refusal "$msi" "${language}_CA.UTF-8")
    check "this release over the next: refused, in $language (${said//$'\n'/; })" \
        refused "$language" "$said"
done
upgraded

# Over a running Tarnwick: where the Restart Manager can close it, the
# installer does, and ends with 0; Wine has none, and leaves the new program
# to be put in place at its next start (3010, a restart needed).
check "uninstalling the next release" quiet wine msiexec /x "$(winepath -w "$next_msi")" /qn
check "this release installs again" install "$msi"
start_program "$program" "$probe"
check "the program runs" $started
result=0
install "$next_msi" || result=$?
# wine passes on the low byte of the result: 3010 is 194.
check "the next installs over it while it runs (result $result)" test "$result" = 0 -o "$result" = 194
# A restart: every process ends, the pending renames are done.
end_processes
quiet wineboot -r || true
upgraded

check "uninstalling it" quiet wine msiexec /x "$(winepath -w "$next_msi")" /qn
check "leaves no folder, no shortcut, no entry" \
    test ! -e "$folder" -a "$(shortcuts)" = 0 -a -z "$(installed | grep '^Tarnwick ' || true)"
exit "$status"
