#!/usr/bin/env bash
# The layering of the source tree, checked on every include line by the path
# of the including file:
#  1. core/ includes no Qt header and nothing of the project outside core/:
#     the logic stays plain C++ that every front-end, test and fuzzer uses.
#  2. editor/ and tools/, the front-ends, include core/ and never each other.
#  3. generators/ includes only core/ (and its own headers).
#  4. Nothing outside tests/ includes tests/, but bench/, which measures with
#     the tests' fixtures (scratch folders, sample lists, the paint counter).
#  5. Only tests/, bench/ and fuzzers/ include generators/.
#  6. core/merge/ stands apart with libgit2, for margrove-lists alone: no
#     other part of core/ and nothing of editor/ includes it, and nothing
#     outside it includes libgit2's headers.
#  7. The core's lowest rooms: core/base/ includes nothing else of the core,
#     core/files/ only core/base/, and core/platform/ only those two.
#
# Usage: layering_check.sh SOURCE_DIR
# Prints each include that breaks a rule and fails; says nothing otherwise.
set -euo pipefail

source_dir=$1
broken=0

# Every source and header under the folder NAME of the tree.
sources_in() {
    [ ! -d "$source_dir/$1" ] || find "$source_dir/$1" \( -name '*.cpp' -o -name '*.h' \) -type f
}

# break_rule RULE PATTERN FILE...: reports the include lines of the files that
# match the Perl regular expression PATTERN as breaking RULE.
break_rule() {
    local rule=$1 pattern=$2 found
    shift 2
    [ $# -gt 0 ] || return 0
    found=$(grep -HnP "^\s*#\s*include\s*$pattern" "$@") || return 0
    while IFS= read -r line; do
        printf '%s (%s)\n' "${line#"$source_dir"/}" "$rule" >&2
    done <<<"$found"
    broken=1
}

mapfile -t core < <(sources_in core)
if [ ${#core[@]} -eq 0 ]; then
    echo "no sources under $source_dir/core" >&2
    exit 1
fi
break_rule "core/ includes no Qt header" '<Q' "${core[@]}"
break_rule "core/ includes nothing of the project outside core/" '"(?!core/)' "${core[@]}"

mapfile -t editor < <(sources_in editor)
mapfile -t tools < <(sources_in tools)
break_rule "editor/ includes core/, never tools/" '"tools/' "${editor[@]}"
break_rule "tools/ includes core/, never editor/" '"editor/' "${tools[@]}"

mapfile -t generators < <(sources_in generators)
break_rule "generators/ includes only core/" '"(?!core/|generators/)' "${generators[@]}"

# Every top folder of the tree but the build folders.
mapfile -t folders < <(find "$source_dir" -mindepth 1 -maxdepth 1 -type d ! -name 'build*' ! -name '.*' \
    -printf '%f\n')
not_tests=() not_generator_users=()
for folder in "${folders[@]}"; do
    mapfile -t files < <(sources_in "$folder")
    case $folder in
    tests | bench) ;;
    *) not_tests+=("${files[@]}") ;;
    esac
    case $folder in
    tests | bench | fuzzers | generators) ;;
    *) not_generator_users+=("${files[@]}") ;;
    esac
done
break_rule "nothing outside tests/ (but bench/) includes tests/" '"(tests|support)/' "${not_tests[@]}"
break_rule "only tests/, bench/ and fuzzers/ include generators/" '"generators/' "${not_generator_users[@]}"

mapfile -t core_but_merge < <(printf '%s\n' "${core[@]}" | grep -v "^$source_dir/core/merge/")
break_rule "core/merge/ is included by tools/, never by the rest of core/" '"core/merge/' \
    "${core_but_merge[@]}"
break_rule "core/merge/ is included by tools/, never by editor/" '"core/merge/' "${editor[@]}"
mapfile -t not_merge < <(printf '%s\n' "${not_tests[@]}" | grep -v "^$source_dir/core/merge/")
break_rule "only core/merge/ includes libgit2" '<git2' "${not_merge[@]}"
mapfile -t base < <(sources_in core/base)
mapfile -t files_room < <(sources_in core/files)
mapfile -t platform < <(sources_in core/platform)
break_rule "core/base/ includes nothing else of the core" '"core/(?!base/)' "${base[@]}"
break_rule "core/files/ includes only core/base/" '"core/(?!base/|files/)' "${files_room[@]}"
break_rule "core/platform/ includes only core/base/ and core/files/" \
    '"core/(?!base/|files/|platform/)' "${platform[@]}"
exit $broken
