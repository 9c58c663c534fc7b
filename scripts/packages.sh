# Shared by run.sh and test.sh: installs the Debian packages Mantivo needs when
# any of them is missing. Sourced, not run.

# The platform plugins the program and the tests use (xcb, offscreen) come with
# libqt6gui6, which qt6-base-dev brings. The store's journal checks its entries
# with SHA-256 from OpenSSL's libcrypto (libssl-dev).
MANTIVO_PACKAGES=(cmake make g++ qt6-base-dev qt6-base-dev-tools libgl-dev libssl-dev)
# What the tests need beyond that: the formatter whose rules the sources keep,
# Google Benchmark for the benchmarks' smoke run, strace, which kills a
# writer at each of its writes for the store's crash table, and pdftotext
# (poppler-utils), which reads the printed reports back from their PDF files.
# The reminder's test runs on a session bus of its own: dbus-run-session.
# The benchmarks wait for the X server through Qt's connection (libxcb1-dev).
MANTIVO_TEST_PACKAGES=(clang-format libbenchmark-dev libxcb1-dev strace poppler-utils dbus-daemon)
# What the packaging tests need: the validators of the menu entry and of the
# AppStream file, debhelper and dpkg-buildpackage, which build the package,
# lintian, which judges it, man, which reads the manual page as lintian does,
# and an X server (Xvfb), on which the packaged program shows its window to
# see what it loads.
MANTIVO_PACKAGING_TEST_PACKAGES=(desktop-file-utils appstream dpkg-dev debhelper lintian man-db xvfb)

# mantivo_missing_packages [package...]: those of the named packages (by
# default the program's) that are not installed.
mantivo_missing_packages() {
    local missing=() p
    local wanted=("$@")
    [ ${#wanted[@]} -eq 0 ] && wanted=("${MANTIVO_PACKAGES[@]}")
    for p in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]}"
}

# mantivo_install_packages [package...]: installs the named packages (by
# default the program's) that are missing.
mantivo_install_packages() {
    local missing
    missing=$(mantivo_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Mantivo needs these Debian packages: $missing" >&2
        echo "Run this script as root, or install them first with:" >&2
        echo "    sudo apt-get install -y $missing" >&2
        exit 1
    fi
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086
    if ! apt-get install -y --no-install-recommends $missing; then
        apt-get update
        # shellcheck disable=SC2086
        apt-get install -y --no-install-recommends $missing
    fi
}
