# Sourced by the set-up commands: the Debian packages each one needs, and their installation.

# To build and start the program.
# xdg-utils opens the about panel's links in the desktop's browser and mail program;
# qt6-wayland lets the window open natively in a Wayland session; libxcb1-dev and libx11-dev
# (found through pkgconf) fetch another X11 program's pasted text on the toolkit's display.
PROGRAM_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev libxcb1-dev libx11-dev
    qt6-qpa-plugins qt6-wayland fonts-liberation xdg-utils)
# To build and run every test, on top of the program's.
# desktop-file-utils and appstream validate the menu entry and metadata; dpkg-dev packs the
# Debian package, which lintian reviews; man-db reads the manual page and mandoc checks it;
# help2man shows that --help and --version are laid out as GNU programs' are; clang with its
# runtime builds the fuzzers; shared-mime-info and libfile-mimeinfo-perl (which xdg-mime asks
# outside a desktop session) look up the figure file type as a desktop does. The screen-reader
# walk runs Orca, which speaks through speech-dispatcher over an accessibility bus
# (at-spi2-core) on a D-Bus session, on an Xvfb display with openbox, typed into by xdotool.
TEST_PACKAGES=("${PROGRAM_PACKAGES[@]}" libgtest-dev libbenchmark-dev locales desktop-file-utils
    appstream dpkg-dev lintian man-db mandoc help2man clang-14 libclang-rt-14-dev shared-mime-info
    libfile-mimeinfo-perl orca speech-dispatcher at-spi2-core dbus-daemon libglib2.0-bin xvfb
    openbox xdotool python3)
# To run the benchmarks, on top of the tests'.
# hyperfine times the start-ups; xvfb-run (with xauth) gives them a real X server of their own;
# python3 sums up the window benchmarks.
BENCH_PACKAGES=("${TEST_PACKAGES[@]}" hyperfine xvfb xauth python3)

# Installs the named packages that are missing: with apt-get when run as root, otherwise it
# prints the one apt-get line to run and stops.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some Debian packages are missing. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}
