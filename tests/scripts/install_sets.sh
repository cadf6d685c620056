#!/usr/bin/env bash
# shellcheck disable=SC2016 # the stand-ins' scripts are in single quotes
# What each command asks apt to install on a machine that has none of it:
# exactly the lists its own step needs, no test tool, and always with
# DEBIAN_FRONTEND=noninteractive reaching apt, as root and as a user through
# sudo (which, like the real one, passes on no environment).
#   install_sets.sh SOURCE_DIR
# The commands run from a copy of the scripts, against stand-ins for apt,
# dpkg, sudo and the build tools, so nothing is installed or built.
set -euo pipefail
source=$1
source "$source/tools/common.sh"

# command | what it may ask for: common.sh's lists (by the part after
# TARNWICK_ and before _PACKAGES), single packages, and build-dep for the
# build dependencies debian/control names
cases='
./run                                  | BUILD
./run web                              | WEB_BUILD chromium
./run web, a default browser           | WEB_BUILD
./package                              | BUILD PACKAGE_BUILD WINDOWS_BUILD WEB_BUILD build-dep
./package deb                          | PACKAGE_BUILD build-dep
'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir -p "$scratch/copy/tools" "$scratch/stand-ins"
cp "$source/run" "$source/package" "$scratch/copy/"
cp "$source/tools/common.sh" "$scratch/copy/tools/"
log=$scratch/asked
stand_in() { # NAME BODY
    printf '#!/bin/sh\n%s\n' "$2" >"$scratch/stand-ins/$1"
    chmod 755 "$scratch/stand-ins/$1"
}
# Nothing is installed; apt notes what it is asked and by what frontend.
stand_in dpkg-query 'exit 1'
stand_in apt-get 'for a; do case $a in install | build-dep) echo "frontend=${DEBIAN_FRONTEND:-unset} $*" >>'"$log"' ;; esac; done; exit 0'
stand_in dpkg-checkbuilddeps 'exit 1'
# sudo resets the environment, as its env_reset does.
stand_in sudo 'echo sudo >>'"$log"'; exec env -i PATH="$PATH" "$@"'
for tool in cmake dpkg-buildpackage fc-cache chromium xdg-open npm; do stand_in "$tool" 'exit 0'; done
stand_in dpkg-buildflags 'exit 0'

failures=0
check() { # root|user CASE EXPECTED...: runs the case's command, compares
    local user=$1 name=$2 command browser=
    shift 2
    read -r -a command <<<"${name%%,*}"
    [[ $name != *"default browser"* ]] || browser=firefox-esr.desktop
    stand_in xdg-settings "[ -z '$browser' ] || echo '$browser'"
    : >"$log"
    chmod 666 "$log"
    local as=()
    [ "$user" = root ] || [ "$(id -u)" -ne 0 ] || as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    (cd "$scratch" && "${as[@]}" env -i HOME="$scratch" PATH="$scratch/stand-ins:/usr/bin:/bin" \
        DISPLAY=:99 "copy/${command[0]#./}" "${command[@]:1}" >/dev/null 2>&1) || true

    local asked expected
    asked=$({ sed -n 's/.* install -y //p' "$log" | tr ' ' '\n'; { grep -o ' build-dep ' "$log" || true; } | tr -d ' '; } |
        sort -u)
    expected=$(printf '%s\n' "$@" | sort -u)
    local problems=()
    [ "$asked" = "$expected" ] ||
        problems+=("asked for: $(comm -23 <(echo "$asked") <(echo "$expected") | xargs) |" \
            "did not ask for: $(comm -13 <(echo "$asked") <(echo "$expected") | xargs)")
    ! grep -q '^frontend=' "$log" || ! grep '^frontend=' "$log" | grep -qv '^frontend=noninteractive ' ||
        problems+=("apt was not told DEBIAN_FRONTEND=noninteractive")
    if [ "$user" = root ] && grep -qx sudo "$log"; then problems+=("root went through sudo"); fi
    if [ "$user" != root ] && ! grep -qx sudo "$log"; then problems+=("a user did not go through sudo"); fi
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok: $name, as $user"
    else
        echo "FAILED: $name, as $user: ${problems[*]}"
        failures=$((failures + 1))
    fi
}

while IFS='|' read -r name lists; do
    name=$(xargs <<<"$name")
    [ -n "$name" ] || continue
    expected=()
    for list in $lists; do
        if [[ $list =~ ^[A-Z_]+$ ]]; then
            declare -n packages="TARNWICK_${list}_PACKAGES"
            expected+=("${packages[@]}")
            unset -n packages
        else
            expected+=("$list")
        fi
    done
    if [ "$(id -u)" -eq 0 ]; then check root "$name" "${expected[@]}"; fi
    check user "$name" "${expected[@]}"
done <<<"$cases"
[ "$failures" -eq 0 ]
