# shellcheck shell=bash
# Shared by the project's scripts: installs the Debian packages a step needs
# and configures and builds a CMake preset. Source it; do not run it.
# The package lists are read by the scripts that source it.
# shellcheck disable=SC2034

# What building and running the program needs.
TARNWICK_BUILD_PACKAGES=(cmake ninja-build g++ libfast-float-dev qt6-base-dev qt6-wayland fontconfig
    libfontconfig-dev pkgconf
    fonts-liberation2)

# What the tests need besides: a real X server with a window manager, the
# accessibility bus and its Python bindings, and the desktop files' validators.
TARNWICK_TEST_PACKAGES=(xvfb xauth openbox xdotool xclip x11-utils dbus at-spi2-core python3-gi
    gir1.2-atspi-2.0 desktop-file-utils appstream clang-format locales qt6ct
    qt6-gtk-platformtheme x11-xkb-utils x11-xserver-utils sway wtype
    orca speech-dispatcher shellcheck pyflakes3)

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

# Configures (once) and builds the named preset.
build_preset() {
    local preset=$1
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset"
    cmake --build --preset "$preset"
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

# The browser edition: clang 19 with the C and C++ libraries for wasm32, the
# WebAssembly optimiser, node to make the page and test its core, and the
# browsers with Chromium's WebDriver.
TARNWICK_WEB_PACKAGES=(cmake ninja-build libfast-float-dev clang-19 lld-19 wasi-libc
    libc++-19-dev-wasm32 libclang-rt-19-dev-wasm32 binaryen nodejs chromium chromium-driver
    python3-selenium firefox-esr python3-websocket xvfb xauth openbox xdotool xclip x11-utils
    x11-xkb-utils dbus at-spi2-core python3-gi gir1.2-atspi-2.0 orca speech-dispatcher)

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
