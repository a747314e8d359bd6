# Shared by ./run and ./test: installs what is missing and builds.
# shellcheck shell=bash

MARGROVE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build, the tests and the editor need.
MARGROVE_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils fonts-dejavu-core time
    clang libclang-rt-14-dev llvm
)

say() { printf 'margrove: %s\n' "$*" >&2; }

install_missing_packages() {
    local missing=()
    for package in "${MARGROVE_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
            sudo=(sudo -n)
        else
            say "these Debian packages are missing: ${missing[*]}"
            say "installing them needs root: run this script as root or with password-less sudo."
            exit 1
        fi
    fi
    say "installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null || true
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# build_preset CONFIGURE_PRESET [BUILD_PRESET]: configures with the preset's
# own options only, so that ./run and ./test share the release folder without
# reconfiguring it for each other; builds what BUILD_PRESET names (by default
# everything).
build_preset() {
    local configure=$1 build=${2:-$1}
    cmake --preset "$configure" -S "$MARGROVE_ROOT" >/dev/null
    cmake --build --preset "$build" -j2
}
