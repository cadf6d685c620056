# shellcheck shell=bash
# Shared by the project's scripts: installs the Debian packages a step needs
# and configures and builds a CMake preset. Source it; do not run it.
# The package lists are read by the scripts that source it.
# shellcheck disable=SC2034

# Configuring with CMake, for every edition: the table of texts is read from
# po/ with Python's PO library.
TARNWICK_CMAKE_PACKAGES=(cmake ninja-build libfast-float-dev python3-polib)

# What building and running the program needs: Qt's own texts in French
# come from its translations.
# The toolkit's default face is the distribution's own, DejaVu, besides the
# Arial-metric face the layout is drawn in. msgfmt translates the desktop
# entry and, with AppStream's rules for it, the metainfo.
TARNWICK_BUILD_PACKAGES=("${TARNWICK_CMAKE_PACKAGES[@]}" g++ qt6-base-dev qt6-wayland fontconfig
    fonts-liberation2 fonts-dejavu-core qt6-translations-l10n gettext
    appstream)

# A desktop session of the tests' own (tools/x-session): an X server with a
# window manager and its tools, the buses, the accessibility bindings, Orca.
TARNWICK_SESSION_PACKAGES=(xvfb xauth openbox xdotool xclip x11-utils x11-xkb-utils dbus
    x11-xserver-utils at-spi2-core python3-gi gir1.2-atspi-2.0 orca speech-dispatcher)

# What the desktop edition's tests need besides: the desktop entry's
# validator, the formatter and linters, a locale, the platform themes, the
# X settings tools, and a Wayland compositor with its keyboard.
TARNWICK_TEST_PACKAGES=("${TARNWICK_SESSION_PACKAGES[@]}" desktop-file-utils clang-format
    locales qt6ct qt6-gtk-platformtheme sway wtype shellcheck pyflakes3)

# Installs whichever of the named packages are missing; quick when none is.
# A package counts as there once dpkg has unpacked and configured it, its
# triggers still pending included (as while another installer is at work).
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null |
            grep -Eqx 'installed|triggers-pending|triggers-awaited' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing ${#missing[@]} packages: ${missing[*]}"
    echo "  reading the package lists"
    apt_get -qq update >/dev/null
    apt_get -qq -o APT::Status-Fd=3 install -y "${missing[@]}" | install_progress
    echo "  installed"
    # Font packages can leave the system's font caches stale, and a program's
    # first window then waits while fontconfig rebuilds them.
    if command -v fc-cache >/dev/null; then
        as_root fc-cache --system-only
    fi
}

# Installs the build dependencies debian/control names, with apt's own
# reading of them (its build profiles included), where dpkg finds any unmet.
ensure_build_depends() { # SOURCE_DIR
    (cd "$1" && dpkg-checkbuilddeps >/dev/null 2>&1) && return 0
    echo "Installing the Debian package's build dependencies (debian/control)"
    echo "  reading the package lists"
    apt_get -qq update >/dev/null
    apt_get -qq -o APT::Status-Fd=3 build-dep -y "$(cd "$1" && pwd)/" | install_progress
    echo "  installed"
}

# A command as root: through sudo for a user, with the environment apt needs
# (sudo resets the rest).
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        env DEBIAN_FRONTEND=noninteractive "$@"
    else
        sudo env DEBIAN_FRONTEND=noninteractive "$@"
    fi
}

# The locks another installer takes: dpkg's, then apt's.
TARNWICK_APT_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
    /var/cache/apt/archives/lock)

# The first of them that another process holds, from the kernel's table of
# locks (dpkg and apt take POSIX locks), where it can be read; else fails.
held_apt_lock() {
    local lock inode
    [ -r /proc/locks ] || return 1
    for lock in "${TARNWICK_APT_LOCKS[@]}"; do
        inode=$(stat -c %i "$lock" 2>/dev/null) || continue
        # Each lock names its file as MAJOR:MINOR:INODE.
        if awk -v inode="$inode" '{ for (i = 1; i <= NF; i++)
                if ($i ~ /^[0-9a-f]+:[0-9a-f]+:[0-9]+$/ && $i ~ ":" inode "$") found = 1 }
                END { exit !found }' /proc/locks; then
            echo "$lock"
            return 0
        fi
    done
    return 1
}

# apt-get as root, never asking, with its status lines (APT::Status-Fd=3) on
# standard output and its own output dropped. Another installer (unattended
# upgrades, say) may hold one of apt's or dpkg's locks: it waits for that,
# ten minutes at the most, saying so within seconds, instead of failing.
apt_get() { # ARGS...
    local errors tries status holder waited=0
    while holder=$(held_apt_lock) && [ "$waited" -lt 600 ]; do
        [ "$waited" -gt 0 ] || echo "  waiting for another package installer to finish: $holder" >&2
        sleep 2
        waited=$((waited + 2))
    done
    errors=$(mktemp)
    for ((tries = 0; ; tries++)); do
        status=0
        # shellcheck disable=SC2016 # the root shell's own script
        as_root sh -c 'exec apt-get -o DPkg::Lock::Timeout=600 "$@" 3>&1 >/dev/null' apt-get \
            "$@" 2>"$errors" || status=$?
        if [ "$status" -ne 0 ] && grep -q 'Could not get lock' "$errors" && [ "$tries" -lt 120 ]; then
            [ "$tries" -gt 0 ] ||
                echo "  waiting for another package installer to finish: $(grep -m 1 -o '/var/[^ .]*lock[^ .]*' "$errors" || echo 'it holds apt'"'"'s lock')" >&2
            sleep 5
            continue
        fi
        break
    done
    if [ "$status" -ne 0 ]; then
        cat "$errors" >&2
        [ "$tries" -lt 120 ] || echo "another package installer held apt's lock for ten minutes" >&2
    fi
    rm -f "$errors"
    return "$status"
}

# apt's status lines (dlstatus: and pmstatus:) as a line at every tenth of the
# downloading and of the installing.
install_progress() {
    local kind percent shown=
    while IFS=: read -r kind _ percent _; do
        case $kind in
        dlstatus) kind=downloading ;;
        pmstatus) kind="unpacking and setting up" ;;
        *) continue ;;
        esac
        percent=${percent%%.*}
        local step="$kind $((percent / 10 * 10))%"
        [ "$step" = "$shown" ] || echo "  $step"
        shown=$step
    done
}

# Copies a work tree's sources as they are, without the build trees: the
# files git knows, tracked or new and not ignored.
copy_sources() { # SOURCE_DIR DESTINATION
    local destination
    destination=$(realpath "$2")
    git -C "$1" ls-files -z --cached --others --exclude-standard |
        (cd "$1" && xargs -0 cp --parents -t "$destination")
}

# Configures (once) and builds the named preset, with any further arguments
# for the build (a --target, say).
build_preset() { # PRESET [BUILD ARGS...]
    local preset=$1
    shift
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset"
    cmake --build --preset "$preset" "$@"
}

# clang, for the sanitizer build; its sanitizer and libFuzzer runtimes come
# in a package named after clang's major version (ensure_sanitizer_runtime).
TARNWICK_SANITIZE_PACKAGES=(clang)

# Installs clang's sanitizer runtime for the clang that is installed.
ensure_sanitizer_runtime() {
    local major
    major=$(clang -dumpversion | cut -d. -f1)
    ensure_packages "libclang-rt-$major-dev"
}

# Building the Debian packages (./package): dpkg's build tools, which then
# take the build dependencies from debian/control (ensure_build_depends).
TARNWICK_PACKAGE_BUILD_PACKAGES=(dpkg-dev)

# Checking the packages like a distribution would (./test): lintian, file
# for the icon, the cross objdump for the installer's .exe, and diffoscope
# for reproducibility.
TARNWICK_PACKAGE_TEST_PACKAGES=(lintian file binutils-mingw-w64-x86-64 diffoscope-minimal)

# Building the browser edition: clang 19 with the C and C++ libraries for
# wasm32, the WebAssembly optimiser, and node to make the page.
TARNWICK_WEB_BUILD_PACKAGES=("${TARNWICK_CMAKE_PACKAGES[@]}" clang-19 lld-19 wasi-libc
    libc++-19-dev-wasm32 libclang-rt-19-dev-wasm32 binaryen nodejs)

# Testing it: the browsers, Chromium's WebDriver and Selenium, in a session.
TARNWICK_WEB_TEST_PACKAGES=("${TARNWICK_SESSION_PACKAGES[@]}" chromium chromium-driver
    python3-selenium firefox-esr python3-websocket)

# Building the Windows edition: the MinGW-w64 cross compiler and wixl for
# its installer. No build step runs Wine.
TARNWICK_WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wixl)

# Testing it, under Wine; msitools reads the installer back, and gettext and
# appstream are for tools/release, which makes the next release to upgrade to.
TARNWICK_WINDOWS_TEST_PACKAGES=(wine wine64 msitools gettext appstream)

# What the tests take from the npm registry, pinned in a package-lock.json:
# ESLint and its rules in tests/lint, axe-core in tests/web; npm itself from
# Debian where the machine has none.
ensure_node_modules() { # FOLDER WHAT
    command -v npm >/dev/null || ensure_packages npm
    local folder=$1
    [ -d "$folder/node_modules" ] &&
        [ "$folder/node_modules/.package-lock.json" -nt "$folder/package-lock.json" ] && return 0
    echo "Installing $2 into $folder/node_modules (npm ci)"
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error)
}
ensure_eslint() { ensure_node_modules tests/lint ESLint; }
ensure_axe() { ensure_node_modules tests/web axe-core; }

# Runs each named step whatever became of the ones before it; steps_summary
# then prints a line for each (how it ended, and its time) and fails if any
# step did. steps_passed and steps_failed count them.
step_lines=()
steps_passed=0
steps_failed=0
step() { # NAME COMMAND...
    local name=$1 start=$SECONDS status=0 outcome=passed
    shift
    echo "=== $name"
    ("$@") || status=$?
    if [ "$status" -eq 0 ]; then
        steps_passed=$((steps_passed + 1))
    else
        outcome="failed ($status)"
        steps_failed=$((steps_failed + 1))
    fi
    step_lines+=("$(printf '%-28s %-12s %5d s' "$name" "$outcome" $((SECONDS - start)))")
}
steps_summary() {
    printf '%s\n' "${step_lines[@]}"
    [ "$steps_failed" -eq 0 ]
}
