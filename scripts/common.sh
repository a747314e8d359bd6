# Shared by ./run and ./test: installs what is missing and builds.
# shellcheck shell=bash

MARGROVE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build, the tests and the editor need.
MARGROVE_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils fonts-dejavu-core time openbox libxcb-damage0-dev
    librsvg2-bin man-db desktop-file-utils appstream lintian imagemagick
    clang libclang-rt-14-dev llvm
    locales libc-bin git hyperfine xorriso python3
    shared-mime-info libglib2.0-bin neovim libkf5syntaxhighlighting-tools nlohmann-json3-dev
    acl attr libattr1-dev libacl1-dev
    libgit2-dev
    bash-completion
)

# Locales besides C that the tests run the tools under.
MARGROVE_TEST_LOCALES=(ja_JP.UTF-8)

say() { printf 'margrove: %s\n' "$*" >&2; }

install_missing_packages() {
    local missing=()
    for package in "${MARGROVE_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    as_root_or_say "installing these Debian packages: ${missing[*]}" || exit 1
    say "installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null || true
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}" >/dev/null
}

install_missing_locales() {
    local name
    for name in "${MARGROVE_TEST_LOCALES[@]}"; do
        # locale -a spells the code set in lower case without the dash.
        locale -a | grep -qxF "${name%%.*}.utf8" && continue
        as_root_or_say "making the locale $name" || exit 1
        say "making the locale $name"
        "${as_root[@]}" localedef -i "${name%%.*}" -c -f UTF-8 "$name"
    done
}

# as_root_or_say WHAT: sets the array as_root to the prefix that runs a command
# as root (empty for root, password-less sudo otherwise); when there is none,
# says that WHAT needs root and fails.
as_root_or_say() {
    as_root=()
    [ "$(id -u)" -eq 0 ] && return 0
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
        return 0
    fi
    say "$1 needs root: run this script as root or with password-less sudo."
    return 1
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
