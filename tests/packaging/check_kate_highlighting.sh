#!/bin/sh
# KDE's highlighting library, through its own command-line highlighter, marks
# a record script with the definition's formats as the golden trace has them.
# The trace is compared without its terminal colours, which come from a theme.
# Arguments: the definition, the script, the golden trace.
set -eu
definition=$1
script=$2
golden=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/org.kde.syntax-highlighting/syntax"
cp "$definition" "$work/data/org.kde.syntax-highlighting/syntax/margrove.xml"
XDG_DATA_DIRS="$work/data" XDG_DATA_HOME="$work/home" \
    kate-syntax-highlighter --output-format=ansi --syntax-trace=format "$script" >"$work/ansi"
sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$work/ansi" >"$work/trace"
diff -u "$golden" "$work/trace"
