#!/usr/bin/env bash
# The bash completion of margrove-lists, in the real bash with Debian's
# bash-completion: each case sets COMP_WORDS and COMP_CWORD as bash does for
# a line, calls the completion function and compares COMPREPLY. The image
# paths come from the built tool's `image list` of an image made by xorriso.
# Arguments: the tool, the completion script, the samples folder.
set -euo pipefail
tool=$(realpath "$1")
completion=$(realpath "$2")
samples=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p tree/EVENT tree/DATA unpacked
cp "$samples/TEST.EVT" tree/EVENT/TEST.EVT
printf 'Margrove test image\n' >tree/README.TXT
printf x >tree/DATA/A.BIN
xorriso -outdev game.iso -rockridge off -joliet off -map tree / -commit >/dev/null 2>&1
rm -r tree
printf 'EventEnd()\n' >script.mgs
touch unpacked.txt README.local

# bash-completion runs as in an interactive shell, without -e or -u.
set +euo pipefail
# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# shellcheck source=/dev/null
source "$completion"

failed=0
# expect 'WORD ...' 'REPLY ...': the line's words, the last being the one
# completed (empty for a new word), and the replies bash would offer, sorted.
expect() {
    local -a line
    read -ra line <<<"$1"
    [[ $1 == *' ' ]] && line+=('')
    COMP_WORDS=("$tool" "${line[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _margrove_lists "$tool" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
    if [ "$got" != "$2" ]; then
        printf 'margrove-lists %s<Tab>: expected "%s", got "%s"\n' "$1" "$2" "$got" >&2
        failed=1
    fi
}

# Commands, a group's subcommands, options and --kind's values.
expect 'un' 'unpack'
expect 'image ' 'get list put'
expect 'image p' 'put'
expect 'unpack --f' '--force'
expect 'image get --' '--break-hard-links --help --ignore-bad-sectors'
expect 'export --kind f' 'font format'
expect 'export --kind=fo' 'font format'
expect 'decode --from ' ''
# Files for file arguments, folders for FOLDER and DIR, nothing for a number.
expect 'record scr' 'script.mgs'
expect 'record script.mgs ' ''
expect 'unpack . script.mgs unp' 'unpacked'
expect 'unpack --psp . script.mgs unp' 'unpacked'
expect 'pack unp' 'unpacked'
# A path inside the image named on the line, never a local file.
expect 'image get game.iso ' '/DATA/ /EVENT/ /README.TXT'
expect 'image get game.iso R' 'README.TXT'
expect 'image get game.iso /event/t' '/EVENT/TEST.EVT'
expect 'image put --help game.iso ev' 'EVENT/'
expect 'image get missing.iso ' ''
expect 'image get game.iso /README.TXT unpacked.' 'unpacked.txt'
exit $failed
