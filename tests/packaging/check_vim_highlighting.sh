#!/bin/sh
# Neovim, started as on a fresh install with the Vim files in front of its
# runtime path, takes a .mgs file for a margrove script and gives each case's
# text the syntax group the case names. Arguments: the folder holding
# ftdetect/ and syntax/, the script, the cases (one a line: the group, a blank,
# then a very-nomagic pattern whose match start is looked at).
set -eu
runtime=$1
script=$2
cases=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$script" "$work/record.mgs"
nvim --clean --headless --cmd "set rtp^=$runtime" \
    --cmd "let g:cases = '$cases' | let g:report = '$work/report'" \
    -S "$here/report_syntax_groups.vim" "$work/record.mgs"
{
    echo 'filetype margrove'
    cat "$cases"
} >"$work/expected"
diff -u "$work/expected" "$work/report"
