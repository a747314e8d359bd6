#!/bin/sh
# Runs one golden-file case of margrove-lists and compares what it did with
# what the case expects, or with --update writes what it did as the case's
# expectations. The case format is described in tests/tools/golden/README.md.
#
# usage: run_golden_case.sh [--update] TOOL SAMPLES CASE
set -eu

update=false
if [ "${1-}" = --update ]; then
    update=true
    shift
fi
[ $# -eq 3 ] || {
    echo "usage: $0 [--update] TOOL SAMPLES CASE" >&2
    exit 2
}
# Paths made absolute with the shell's own cd and pwd: every process spawned
# here costs more than the tool's run itself.
case "$1" in
*/*) tool=$(cd "${1%/*}" && pwd)/${1##*/} ;;
*) tool=$(pwd)/$1 ;;
esac
samples=$(cd "$2" && pwd)
case_dir=$(cd "$3" && pwd)
export SAMPLES="$samples"
# Messages in the system's own words, the same wherever the case runs.
export LC_ALL=C

scratch=$(mktemp -d "${TMPDIR:-/tmp}/margrove-golden-XXXXXX")
trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
work="$scratch/work"
mkdir "$work"
[ -d "$case_dir/in" ] && cp -R "$case_dir/in/." "$work/"

# One line an entry of the working folder, its fields split by tabs: its
# kind, then the mode and the bytes' hash of a file or the target of a link,
# and its path last. A few processes for the whole folder, not a few an entry.
tab=$(printf '\t')
snapshot() {
    (cd "$work" &&
        find . -mindepth 1 \( -type l -fprintf "$scratch/entries" 'link\t%l\t%p\n' \) -o \
            \( -type f -fprintf "$scratch/entries" 'file\t%m\t%p\n' -exec sha256sum -- {} + \) -o \
            -fprintf "$scratch/entries" '%y\t%p\n' >"$scratch/hashes" &&
        awk -F "$tab" -v hashes="$scratch/hashes" '
            BEGIN {
                while ((getline line < hashes) > 0)
                    hash[substr(line, 67)] = substr(line, 1, 64)
                kind["d"] = "directory"; kind["p"] = "fifo"; kind["s"] = "socket"
                kind["b"] = "block_special_file"; kind["c"] = "character_special_file"
            }
            $1 == "file" { print "file" FS $2 FS hash[$3] FS $3; next }
            $1 == "link" { print; next }
            { print ($1 in kind ? kind[$1] : $1) FS $2 }' "$scratch/entries") | LC_ALL=C sort
}
# The text with every @SAMPLES@ written as the sample folder's path.
with_samples() {
    rest=$1 replaced=
    while :; do
        case "$rest" in
        *@SAMPLES@*)
            replaced=$replaced${rest%%@SAMPLES@*}$samples
            rest=${rest#*@SAMPLES@}
            ;;
        *) break ;;
        esac
    done
    printf '%s' "$replaced$rest"
}

(cd "$work" && if [ -f "$case_dir/setup" ]; then sh "$case_dir/setup"; fi)
snapshot >"$scratch/before"

# The arguments, one a line, with @SAMPLES@ standing for the sample data.
set --
while IFS= read -r word || [ -n "$word" ]; do
    set -- "$@" "$(with_samples "$word")"
done <"$case_dir/args"
stdin=/dev/null
[ -f "$case_dir/stdin" ] && stdin="$case_dir/stdin"

status=0
(cd "$work" && "$tool" "$@" <"$stdin" >"$scratch/stdout" 2>"$scratch/stderr") || status=$?
snapshot >"$scratch/after"

# What the run made or changed: regular files only. Anything else it made, a
# file it removed or a mode it changed is a fault.
mkdir "$scratch/files" "$scratch/none"
{
    LC_ALL=C comm -13 "$scratch/before" "$scratch/after" | while IFS= read -r line; do
        kind=${line%%"$tab"*}
        path=${line##*"$tab"}
        if [ "$kind" = file ]; then
            case "$path" in */*) mkdir -p "$scratch/files/${path%/*}" ;; esac
            cp "$work/$path" "$scratch/files/$path"
        else
            echo "the run made $path ($kind)"
        fi
    done
    # Entries as they were before the run, where it changed or removed them.
    LC_ALL=C comm -23 "$scratch/before" "$scratch/after" | while IFS= read -r line; do
        kind=${line%%"$tab"*}
        path=${line##*"$tab"}
        if [ ! -e "$work/$path" ] && [ ! -L "$work/$path" ]; then
            echo "the run removed $path"
        elif [ "$kind" = file ] && [ -f "$work/$path" ]; then
            mode=${line#file"$tab"}
            mode=${mode%%"$tab"*}
            now=$(awk -F "$tab" -v path="$path" '$1 == "file" && $NF == path { print $2 }' \
                "$scratch/after")
            [ "$now" = "$mode" ] || echo "the run changed the mode of $path from $mode"
        fi
    done
} >"$scratch/faults"

# The sample folder's path differs between machines.
sed -i "s|$samples|@SAMPLES@|g" "$scratch/stdout" "$scratch/stderr"
echo "$status" >"$scratch/status"

expected="$case_dir/expected"
if $update; then
    rm -rf "$expected"
    mkdir -p "$expected"
    cp "$scratch/stdout" "$scratch/stderr" "$scratch/status" "$expected/"
    if [ -n "$(ls -A "$scratch/files")" ]; then
        cp -R "$scratch/files" "$expected/files"
    fi
    cat "$scratch/faults" >&2
    echo "updated $case_dir"
    exit 0
fi

failed=0
for part in status stdout stderr; do
    if ! cmp -s "$expected/$part" "$scratch/$part"; then
        echo "$part differs (- expected, + got):"
        diff -u "$expected/$part" "$scratch/$part" | tail -n +3 | head -40
        failed=1
    fi
done
expected_files="$expected/files"
[ -d "$expected_files" ] || expected_files="$scratch/none"
if ! diff -r "$expected_files" "$scratch/files" >"$scratch/files.diff" 2>&1; then
    echo "the files the run wrote differ from expected/files:"
    head -20 "$scratch/files.diff"
    failed=1
fi
if [ -s "$scratch/faults" ]; then
    cat "$scratch/faults"
    failed=1
fi
[ $failed -eq 0 ] && echo "golden case ${case_dir##*/}: as expected"
exit $failed
