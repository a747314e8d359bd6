#!/usr/bin/env bash
# Builds the Debian package and checks it as a user meets it: its desktop
# entry, AppStream metadata and lintian's verdict; then installs it, runs
# margrove-lists from PATH, looks at how the desktop and the editors take a
# .mgs script, runs the desktop launcher in a private X server, and removes it
# again with whatever it pulled in, also when a check fails.
# Needs root or password-less sudo.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh"
# shellcheck source=scripts/x_session.sh
source "$MARGROVE_ROOT/scripts/x_session.sh"
cd "$MARGROVE_ROOT"

as_root_or_say "the package check" || exit 1
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"; }
installed_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ { print $2 }' | sort; }
fail() {
    say "package check: $*"
    exit 1
}

install_missing_packages
build_preset release
rm -rf build/package
cpack --preset deb >/dev/null
debs=(build/package/margrove_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "expected one margrove_*.deb in build/package"
fi
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
say "built ${deb#"$MARGROVE_ROOT"/}"
dpkg-deb -c "$deb" | awk '{ print "  " $1, $6, $7, $8 }'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
before=$work/packages-before
installed_packages >"$before"
# Purges margrove and whatever its installation pulled in, and nothing else;
# fails when the installed packages are not those found at the start.
remove_package() {
    stop_x_session
    local pulled_in=()
    mapfile -t pulled_in < <(installed_packages | comm -13 "$before" -)
    [ ${#pulled_in[@]} -eq 0 ] || apt_get purge "${pulled_in[@]}" >/dev/null || true
    installed_packages | cmp -s "$before" - || {
        say "package check: the installed packages differ from those found at the start:"
        installed_packages | diff "$before" - >&2
        return 1
    }
}
cleanup() {
    remove_package || true
    rm -rf "$work"
}

say "validating the desktop entry and the AppStream metadata; lintian"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/margrove.desktop"
appstreamcli validate --no-net --explain "$work/unpacked/usr/share/metainfo/"*.metainfo.xml
for example in margrove_0.7.lua margrove_0.11.lua kate-lspclient-settings.json helix-languages.toml; do
    [ -f "$work/unpacked/usr/share/doc/margrove/examples/$example" ] ||
        fail "the package lacks the language server's set-up $example"
done
[ -f "$work/unpacked/usr/share/bash-completion/completions/margrove-lists" ] ||
    fail "the package lacks the bash completion of margrove-lists"
lintian --fail-on error --display-level '>=info' "$deb" | tee "$work/lintian.log"
# The programs are hardened and carry no section they do not need.
for tag in hardening-no-bindnow hardening-no-fortify-functions binary-has-unneeded-section; do
    if grep -q ": $tag" "$work/lintian.log"; then
        fail "lintian says $tag"
    fi
done

if dpkg-query -W -f='${Status}' margrove 2>/dev/null | grep -q 'ok installed'; then
    fail "margrove is already installed; remove it first, so that the check can leave the machine as it found it"
fi
trap cleanup EXIT
say "installing the package"
apt_get install --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    fail "apt-get could not install the package"
}

[ "$(command -v margrove-lists)" = /usr/bin/margrove-lists ] || fail "margrove-lists is not on PATH"
[ "$(margrove-lists --version)" = "margrove-lists $version" ] || fail "margrove-lists --version does not say $version"
say "$(margrove-lists --version) runs from PATH"
# bash-completion loads a command's completion on its first Tab.
bash -c 'source /usr/share/bash-completion/bash_completion; _completion_loader margrove-lists
    complete -p margrove-lists' 2>/dev/null | grep -q -- '-F _margrove_lists ' ||
    fail "bash-completion does not find the completion of margrove-lists"
say "bash-completion finds the completion of margrove-lists"

say "checking the .mgs file type and its highlighting where the desktop and the editors look"
sh tests/packaging/check_mime_type.sh || fail "the MIME database does not know .mgs scripts"
kate-syntax-highlighter --list | grep -x Margrove >/dev/null ||
    fail "KDE's highlighting library does not find the Margrove definition"
printf '; 001 Prologue\nEventEnd()\n' >"$work/record.mgs"
nvim --clean --headless "$work/record.mgs" \
    -c "call writefile([&filetype, get(b:, 'current_syntax', '')], '$work/nvim.txt') | qall!"
[ "$(paste -sd' ' "$work/nvim.txt")" = 'margrove margrove' ] ||
    fail "Neovim does not take a .mgs file for a margrove script with its syntax"
say "gio names text/x-margrove-script, a kind of text/plain; Kate's library and Neovim find the highlighting"

say "starting the desktop launcher in an empty data folder"
data=$work/data
folder=$data/margrove
start_xvfb "$work"
start_editor "$work" "$work/launcher.log" env XDG_DATA_HOME="$data" margrove-desktop
wait_for_main_window "$work/launcher.log"
exit_through_file_menu "$work/launcher.log"
diff -r /usr/share/margrove/lists "$folder/lists" || fail "the launcher did not copy the sample lists"
margrove-lists check "$folder" >/dev/null || fail "the copied lists do not load whole"
# The event list is filled with its 500 lines once all seven lists have loaded;
# a list that fails instead leaves it empty behind an error box.
say "the main window came up without an error box: all seven lists loaded, 500 events listed"

say "starting it again over a changed list and a missing one"
printf 'A list of my own\0' >"$folder/lists/events_PSX_US.lst"
cp "$folder/lists/events_PSX_US.lst" "$work/changed.lst"
rm "$folder/lists/format.lst"
start_editor "$work" "$work/launcher.log" env XDG_DATA_HOME="$data" margrove-desktop
wait_for_main_window "$work/launcher.log"
exit_through_file_menu "$work/launcher.log"
cmp "$work/changed.lst" "$folder/lists/events_PSX_US.lst" || fail "the launcher overwrote a changed list"
cmp /usr/share/margrove/lists/format.lst "$folder/lists/format.lst" || fail "the launcher did not bring back a missing list"
say "the changed list was left alone and the missing one copied again"

say "removing the package"
remove_package || exit 1
say "package check passed"
