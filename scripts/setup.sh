#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Zerith needs.
# Safe to run again: packages already installed are left alone. As root it installs them
# with apt-get; otherwise it prints the apt-get line to run and stops.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-charts-dev qt6-serialport-dev qt6-multimedia-dev qt6-svg-dev libxkbcommon-dev
    # the probe register: Qt's SQLite driver (a plugin) and SQLite's own interface; the
    # sqlite3 shell for the import benchmark and the tests' integrity checks
    libqt6sql6-sqlite libsqlite3-dev sqlite3
    # a team's register on a PostgreSQL server: Qt's driver (a plugin), and the server the
    # tests start in a folder of their own (openssl makes its certificate for the TLS test)
    libqt6sql6-psql postgresql openssl
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the whole-process benchmarks: see windows mapped and press keys on an X display, and
    # the Python reference of zerith-cli stats
    libx11-dev libxtst-dev python3
    # running: fonts for the windows, the X11 platform for a real display
    fonts-dejavu-core fonts-liberation2 qt6-qpa-plugins
    # tests that meet real parts: pseudo-terminals, PDF text, a virtual display
    socat poppler-utils xvfb xauth
    # shared-folder tests: ACLs set and read as a site's administrator does
    acl
    # the end-to-end test: the real program driven over the accessibility bus in a private
    # D-Bus session (dbus-run-session; not dbus-x11, whose autolaunched session buses outlive
    # the programs that start them)
    dbus at-spi2-core python3-gi python3-pyatspi gir1.2-atspi-2.0
    # the installed tree's test: desktop entry and AppStream checks, manual pages
    desktop-file-utils appstream man-db
    # the Debian package (scripts/package.sh): dependencies from the programs' libraries
    dpkg-dev file
    # fuzzing the parsers (libFuzzer with the address and undefined-behaviour sanitizers)
    clang libclang-rt-14-dev
    # the source format, checked by CI (scripts/check_format.sh)
    clang-format
    # a locale that writes numbers with a decimal comma, for the tests that the program reads
    # and writes numbers the same under it
    locales
)

# The comma locale the tests run under, generated once.
comma_locale() {
    locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "The tests need the de_DE.UTF-8 locale. Run as root: scripts/setup.sh" >&2
        return 1
    fi
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen
}

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    comma_locale
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Zerith needs these packages. Run as root:" >&2
    echo "apt-get install -y ${missing[*]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y "${missing[@]}"
comma_locale
