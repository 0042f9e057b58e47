#!/usr/bin/env bash
# Shared by ./play and ./test: install missing Debian packages, then configure and build.
# Usage: source tools/setup.sh; setup_deps; setup_build BUILD_DIR [cmake args...]
# With BUILD_TARGET set, only that target (and what it needs) is built.

DEB_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libgles-dev libegl-dev libgl1-mesa-dri
    libbullet-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libpugixml-dev libstb-dev
    libcurl4-openssl-dev libcpp-httplib-dev libtweeny-dev fonts-wqy-microhei
)

# Only for rebuilding the sprite atlases (tools/art/build.py); the game and its tests never need them.
ART_PACKAGES=(librsvg2-bin python3)

# Only for the windowed tutorial run under a virtual display (tests/scripts/e2e_window.txt, run by
# hand with xvfb-run); CI and ./test never need them.
WINDOW_PACKAGES=(xvfb xauth)

setup_deps() {
    local missing=()
    local p
    for p in "${DEB_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null || {
            echo "apt-get install failed" >&2
            return 1
        }
    else
        echo "Missing Debian packages. Run:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

# source tools/setup.sh; setup_art_deps   (before python3 tools/art/build.py)
setup_art_deps() {
    local saved=("${DEB_PACKAGES[@]}")
    DEB_PACKAGES=("${ART_PACKAGES[@]}")
    setup_deps
    local rc=$?
    DEB_PACKAGES=("${saved[@]}")
    return $rc
}

setup_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
    if [ -n "${BUILD_TARGET:-}" ]; then
        cmake --build "$dir" --parallel "$(nproc)" --target "$BUILD_TARGET"
    else
        cmake --build "$dir" --parallel "$(nproc)"
    fi
}
