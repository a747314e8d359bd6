#!/bin/sh
# git merges two branches that each changed an event file through
# margrove-lists merge --git: changes to different records, and to different
# lines of one record, merge by themselves; changes to the same line leave
# the work-tree file as the branch had it, the markers in TEST.EVT.merge/ and
# the commands that finish the merge. Arguments: the tool, the samples folder.
set -eu
tool=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The driver is called as git's set-up names it, by the tool's name.
mkdir "$work/bin"
ln -s "$tool" "$work/bin/margrove-lists"
PATH="$work/bin:$PATH"
export PATH
cd "$work"
git init -q -b main repo
cd repo
git config user.name test
git config user.email test@example.invalid
git config diff.margrove.textconv "margrove-lists text $samples"
git config merge.margrove.driver "margrove-lists merge --git $samples %O %A %B %P"
git config merge.margrove.name "Margrove event file merge"
git config merge.margrove.recursive binary
echo '*.EVT diff=margrove merge=margrove' >.gitattributes
cp "$samples/TEST.EVT" TEST.EVT
git add .gitattributes TEST.EVT
git commit -q -m base

fail() {
    echo "$*" >&2
    exit 1
}

# edit FILE INDEX SED-SCRIPT: record INDEX of FILE changed as sed changes its text.
edit() {
    margrove-lists decode "$samples" "$1" "$2" | sed "$3" >"$work/record.txt"
    margrove-lists put --no-backup "$samples" "$1" "$2" "$work/record.txt"
}

# branches NAME OURS-EDIT THEIRS-EDIT: NAME-ours and NAME-theirs from the
# base, each with its edit (INDEX SED-SCRIPT) of TEST.EVT, then NAME-theirs
# merged into NAME-ours; git's output is in $work/NAME.out.
branches() {
    git checkout -q -b "$1-theirs" main
    edit TEST.EVT $3
    git commit -q -am "$1 theirs"
    git checkout -q -b "$1-ours" main
    edit TEST.EVT $2
    git commit -q -am "$1 ours"
    git merge --no-edit "$1-theirs" >"$work/$1.out" 2>&1
}

# Different records: the result is both changes applied to the base.
branches records "2 s/^ChangeMap(044,002,01)$/ChangeMap(045,002,01)/" \
    "0 s/^BlackOut(00030)$/BlackOut(00031)/" || fail "$(cat "$work/records.out")"
git show main:TEST.EVT >"$work/both.EVT"
edit "$work/both.EVT" 2 "s/^ChangeMap(044,002,01)$/ChangeMap(045,002,01)/"
edit "$work/both.EVT" 0 "s/^BlackOut(00030)$/BlackOut(00031)/"
cmp TEST.EVT "$work/both.EVT" || fail "the merge of two records differs from both changes"
grep -q '1 from OURS, 1 from THEIRS' "$work/records.out" || fail "$(cat "$work/records.out")"

# Different lines of one record, three lines apart: merged by line.
branches lines "2 s/^ChangeMap(044,002,01)$/ChangeMap(045,002,01)/" \
    "2 s/^Music(017,080,00120)$/Music(018,080,00120)/" || fail "$(cat "$work/lines.out")"
margrove-lists decode "$samples" TEST.EVT 2 >"$work/merged.txt"
grep -qx 'ChangeMap(045,002,01)' "$work/merged.txt" || fail "OURS's line is missing"
grep -qx 'Music(018,080,00120)' "$work/merged.txt" || fail "THEIRS's line is missing"
grep -q '1 merged by line' "$work/lines.out" || fail "$(cat "$work/lines.out")"
git diff --quiet HEAD~1 -- TEST.EVT && fail "the merge left TEST.EVT as OURS"

# The same line: a conflict, the work-tree file is OURS, the markers wait.
if branches line "2 s/^ChangeMap(044,002,01)$/ChangeMap(045,002,01)/" \
    "2 s/^ChangeMap(044,002,01)$/ChangeMap(046,002,01)/"; then
    fail "changes to one line merged: $(cat "$work/line.out")"
fi
grep -q '^CONFLICT (content): Merge conflict in TEST.EVT$' "$work/line.out" ||
    fail "$(cat "$work/line.out")"
git show line-ours:TEST.EVT | cmp - TEST.EVT || fail "the work-tree file is not OURS"
marked=TEST.EVT.merge/002.mgs
grep -qx '<<<<<<< TEST.EVT (ours)' "$marked" || fail "no markers in $marked"
grep -qx '||||||| TEST.EVT (base)' "$marked" || fail "no base marker in $marked"
grep -qx '>>>>>>> TEST.EVT (theirs)' "$marked" || fail "no theirs marker in $marked"
grep -q "^002 Prologue: Ashen Ford Crossing: conflict, $marked lines 2-8$" "$work/line.out" ||
    fail "$(cat "$work/line.out")"
# Resolved for THEIRS's line, then finished with the printed commands.
sed -i -e '/^<<<<<<< /,/^=======$/d' -e '/^>>>>>>> /d' "$marked"
grep '^  ' "$work/line.out" | sed 's/^  //' >"$work/finish.sh"
[ "$(wc -l <"$work/finish.sh")" -eq 3 ] || fail "$(cat "$work/line.out")"
sh -e "$work/finish.sh"
[ ! -e TEST.EVT.merge ] || fail "the conflicts folder is still there"
git commit -q --no-edit
git show HEAD^1:TEST.EVT >"$work/resolved.EVT"
edit "$work/resolved.EVT" 2 "s/^ChangeMap(045,002,01)$/ChangeMap(046,002,01)/"
cmp TEST.EVT "$work/resolved.EVT" || fail "the packed resolution differs"
[ -z "$(git status --porcelain)" ] || fail "$(git status --porcelain)"
