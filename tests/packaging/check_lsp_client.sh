#!/bin/sh
# Neovim, started as on a fresh install with the project's Vim files in front
# of its runtime path and the README's Neovim 0.7 snippet as its only
# configuration, runs margrove-lists lsp on a script beside the first eight
# sample records, unpacked, and checks its diagnostics, hover, signature help,
# completion, references and workspace symbols (lsp_client_test.lua). Arguments: the folder holding margrove-lists, the
# sample folder (lists/ and TEST.EVT), the Vim files, the snippet.
set -eu
tools=$(cd "$1" && pwd)
samples=$(cd "$2" && pwd)
runtime=$(cd "$3" && pwd)
snippet=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$samples/lists" "$work/lists"
# Eight records, so that a value of the first stands in exactly one other.
head -c $((8 * 8192)) "$samples/TEST.EVT" >"$work/EIGHT.EVT"
"$tools/margrove-lists" unpack "$samples" "$work/EIGHT.EVT" "$work/records" >/dev/null
record=$(ls "$work/records" | grep -E '^000\.(txt|mgs)$')
{
    cat "$work/records/$record"
    echo 'BlackOut(0003Z)'
} >"$work/records/record.mgs"
cd "$work"
PATH="$tools:$PATH" nvim --clean --headless --cmd "set rtp^=$runtime" --cmd "luafile $snippet" \
    -c "luafile $here/lsp_client_test.lua" "$work/records/record.mgs"
