# shellcheck shell=bash
# Shared by the project's scripts: installs the Debian packages a step needs
# and configures and builds a CMake preset. Source it; do not run it.
# The package lists are read by the scripts that source it.
# shellcheck disable=SC2034

# Configuring with CMake, for every edition.
TARNWICK_CMAKE_PACKAGES=(cmake ninja-build libfast-float-dev)

# What building and running the program needs.
TARNWICK_BUILD_PACKAGES=("${TARNWICK_CMAKE_PACKAGES[@]}" g++ qt6-base-dev qt6-wayland fontconfig
    libfontconfig-dev pkgconf fonts-liberation2)

# A desktop session of the tests' own (tools/x-session): an X server with a
# window manager and its tools, the buses, the accessibility bindings, Orca.
TARNWICK_SESSION_PACKAGES=(xvfb xauth openbox xdotool xclip x11-utils x11-xkb-utils dbus
    at-spi2-core python3-gi gir1.2-atspi-2.0 orca speech-dispatcher)

# What the desktop edition's tests need besides: the desktop files'
# validators, the formatter and linters, a locale, the platform themes, the
# X settings tools, and a Wayland compositor with its keyboard.
TARNWICK_TEST_PACKAGES=("${TARNWICK_SESSION_PACKAGES[@]}" desktop-file-utils appstream clang-format
    locales qt6ct qt6-gtk-platformtheme x11-xserver-utils sway wtype shellcheck pyflakes3)

# Installs whichever of the named packages are missing; quick when none is.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    # Another installer (unattended upgrades, say) may hold the package lock:
    # wait for it, ten minutes at the most, instead of failing at once.
    local wait_for_lock=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${wait_for_lock[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y -qq \
        "${missing[@]}" >/dev/null
    # Font packages can leave the system's font caches stale, and a program's
    # first window then waits while fontconfig rebuilds them.
    if command -v fc-cache >/dev/null; then
        "${sudo[@]}" fc-cache --system-only
    fi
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

# Building the Debian package and checking it like a distribution would.
TARNWICK_PACKAGE_PACKAGES=(dpkg-dev file lintian binutils-mingw-w64-x86-64 diffoscope-minimal)

# Building the browser edition: clang 19 with the C and C++ libraries for
# wasm32, the WebAssembly optimiser, and node to make the page.
TARNWICK_WEB_BUILD_PACKAGES=("${TARNWICK_CMAKE_PACKAGES[@]}" clang-19 lld-19 wasi-libc
    libc++-19-dev-wasm32 libclang-rt-19-dev-wasm32 binaryen nodejs)

# Testing it: the browsers, Chromium's WebDriver and Selenium, in a session.
TARNWICK_WEB_TEST_PACKAGES=("${TARNWICK_SESSION_PACKAGES[@]}" chromium chromium-driver
    python3-selenium firefox-esr python3-websocket)

# The Windows edition: the MinGW-w64 cross compiler, Wine to run its tests,
# and wixl for its installer.
TARNWICK_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 wixl)

# ESLint and its rules for the tests, pinned in tests/lint, from the npm
# registry; npm itself from Debian where the machine has none.
ensure_eslint() {
    command -v npm >/dev/null || ensure_packages npm
    local lint=tests/lint
    [ "$lint/node_modules/.package-lock.json" -nt "$lint/package-lock.json" ] && return 0
    echo "Installing ESLint into $lint/node_modules (npm ci)"
    (cd "$lint" && npm ci --no-audit --no-fund --loglevel=error)
}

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
