#!/usr/bin/env bash
# Installs the .msi in the Wine prefix of the session, checks what it put
# where, starts the installed program, and uninstalls it again.
#   wine-session check_msi.sh MSI PROBE.EXE VERSION
set -euo pipefail
msi=$1 probe=$2 version=$3
drive_c=$WINEPREFIX/drive_c
program="$drive_c/Program Files/Tarnwick/tarnwick.exe"
# Wine files a per-machine shortcut in the Start menu of the installing user.
shortcut=$(winepath -u "$(wine cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')")
shortcut="$shortcut/Microsoft/Windows/Start Menu/Programs/Tarnwick.lnk"
# shellcheck source=installer_session.sh
source "$(dirname "$0")/installer_session.sh"

quiet wine msiexec /i "$(winepath -w "$msi")" /qn
check "the program in Program Files\\Tarnwick" test -f "$program"
check "a Start-menu shortcut" test -f "$shortcut"
uninstall_key=$(quiet wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' |
    tr -d '\r' | grep -i '{' || true)
entry=""
for key in $uninstall_key; do
    if quiet wine reg query "$key" /v DisplayName | grep -q Tarnwick; then entry=$key; fi
done
check "an Add/Remove Programs entry" test -n "$entry"
shown=$(quiet wine reg query "$entry" /v DisplayVersion | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
check "showing version $version ($shown)" test "$shown" = "$version"

start_program "$program" "$probe"
check "the installed program opens its window" $started
end_processes
wineserver -p </dev/null >/dev/null 2>&1 || true

quiet wine msiexec /x "$(winepath -w "$msi")" /qn
check "uninstalling removes the program" test ! -e "$program"
check "and the shortcut" test ! -e "$shortcut"
check "and the folder" test ! -e "$drive_c/Program Files/Tarnwick"
exit "$status"
