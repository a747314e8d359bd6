#!/bin/sh
# GLib takes a .mgs file for a Margrove script, whose type is a kind of plain
# text. Without arguments it checks the installed MIME database; given the
# shared-mime-info package file, a private database built from it alone.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=/usr/share
if [ $# -gt 0 ]; then
    data=$work/data
    mkdir -p "$data/mime/packages"
    cp "$1" "$data/mime/packages/margrove.xml"
fi
export XDG_DATA_DIRS="$data" XDG_DATA_HOME="$work/home"
[ $# -eq 0 ] || update-mime-database "$data/mime"
printf '; 001 Prologue\nEventEnd()\n' >"$work/record.mgs"
type=$(gio info -a standard::content-type "$work/record.mgs" |
    sed -n 's/^ *standard::content-type: //p')
[ "$type" = text/x-margrove-script ] || {
    echo "gio says a .mgs file is '$type', not text/x-margrove-script"
    exit 1
}
grep -qx 'text/x-margrove-script text/plain' "$data/mime/subclasses" || {
    echo "$data/mime/subclasses does not make text/x-margrove-script a kind of text/plain"
    exit 1
}
