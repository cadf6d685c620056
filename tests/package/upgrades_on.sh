#!/usr/bin/env bash
# Upgrades the package through apt, as a Debian user gets a new release: this
# release is installed from a local repository, then the next one is
# published there and `apt-get upgrade` takes it. The next one must then be
# installed, whole (dpkg -V), with the history of both releases, and a purge
# must leave no file of the package. Run it on a system of its own
# (tools/debian-release does): it installs and removes.
#   upgrades_on.sh DEB NEXT_DEB
set -euo pipefail
deb=$(realpath "$1") next=$(realpath "$2")
here=$(dirname "$0")
source "$here/../../tools/common.sh"
ensure_packages apt-utils
version() { dpkg-deb --field "$1" Version; }
echo "upgrades_on: $(. /etc/os-release && echo "$PRETTY_NAME"), $(version "$deb") then $(version "$next")"

repository=$(mktemp -d /var/tmp/tarnwick-repository.XXXXXX)
list=/etc/apt/sources.list.d/tarnwick-upgrade-test.list
trap 'rm -rf "$repository" "$list"; apt-get update -qq >/dev/null 2>&1 || true' EXIT
chmod 755 "$repository"
publish() { # DEB: the repository holds that package alone
    rm -f "$repository"/*.deb
    cp "$1" "$repository/"
    (cd "$repository" && apt-ftparchive packages . >Packages && apt-ftparchive release . >Release)
    apt-get update -qq >/dev/null
}
echo "deb [trusted=yes] file:$repository ./" >"$list"
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" >/dev/null; }

publish "$deb"
apt_get install tarnwick
installed() { dpkg-query -W -f='${Version}' tarnwick; }
[ "$(installed)" = "$(version "$deb")" ] || { echo "upgrades_on: $(installed) installed, not $(version "$deb")"; exit 1; }
echo "upgrades_on: $(installed) installed from the repository"

publish "$next"
apt_get upgrade
[ "$(installed)" = "$(version "$next")" ] ||
    { echo "upgrades_on: apt-get upgrade left $(installed), not $(version "$next")"; exit 1; }
dpkg -V tarnwick || { echo "upgrades_on: dpkg -V finds the upgraded files changed"; exit 1; }
echo "upgrades_on: upgraded to $(installed), every file as packaged"
# The history of both, where apt-listchanges and software centres read it.
status=0
for release in "$(version "$next")" "$(version "$deb")"; do
    zcat /usr/share/doc/tarnwick/changelog*.gz | grep -q "^tarnwick ($release) " ||
        { echo "upgrades_on: the changelog has no entry for $release"; status=1; }
    grep -q "<release [^>]*version=\"$release\"" /usr/share/metainfo/*.metainfo.xml ||
        { echo "upgrades_on: the metainfo has no release $release"; status=1; }
done
[ "$status" -eq 0 ] && echo "upgrades_on: the changelog and the metainfo hold both releases"

files=$(dpkg-query -L tarnwick)
apt_get purge tarnwick
left=()
while IFS= read -r path; do
    # Folders other packages share stay; the package's own files must not.
    if [ -e "$path" ] && ! [ -d "$path" ]; then left+=("$path"); fi
    if [ -d "$path" ] && [[ $path == */tarnwick ]]; then left+=("$path"); fi
done <<<"$files"
if [ ${#left[@]} -gt 0 ]; then
    echo "upgrades_on: the purge left ${left[*]}"
    exit 1
fi
echo "upgrades_on: purged, nothing of the package left"
exit "$status"
