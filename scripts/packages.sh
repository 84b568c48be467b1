# Installs the Debian packages Quillon needs when they are missing.
# Sourced by run.sh and test.sh; usage: quillon_install_packages PKG...

quillon_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# What building needs: compiler, CMake and Ninja, Qt 6, SQLCipher, and libcanberra
# for the answer sounds (the desktop's library for short event sounds); Google
# Benchmark, so that the benchmarks are built with every test run, and
# clang-format, which checks the sources' format there. Qt Charts draws the
# study statistics' charts; its CMake package needs Qt's OpenGL one, which
# Debian's qt6-charts-dev does not pull in.
# For the install and the Debian package: rsvg-convert draws the icon's PNG
# sizes, desktop-file-validate and appstreamcli check the menu entry and its
# AppStream record, and dpkg-shlibdeps finds the package's library dependencies.
# clang with its runtime libraries (libFuzzer and the sanitizers) builds the
# fuzz targets of fuzz/.
QUILLON_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libsqlcipher-dev libqrencode-dev libcanberra-dev
    libbenchmark-dev clang-format librsvg2-bin desktop-file-utils appstream dpkg-dev clang libclang-rt-14-dev)
# What running needs besides: Chinese fonts for the 宋体 and 黑体 substitutes, and
# Qt's own Chinese translations for its context menus and standard dialogs, and
# the Qt Charts library of the study statistics.
QUILLON_RUN_PACKAGES=(fonts-noto-cjk fonts-wqy-microhei qt6-translations-l10n libqt6charts6)
