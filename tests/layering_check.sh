#!/usr/bin/env bash
# The layering of the source tree, checked on every include line:
#  1. A file compiled into margrove_core, and the header beside it, includes
#     no Qt header and nothing from app/, tools/ or tests/ (but the core's own
#     files in app/): the logic stays plain C++ that the tool, the tests and
#     the fuzzers can use.
#  2. No subsystem folder (platform/, settings/, reflists/, events/, help/,
#     eventscript/, langserv/, listeditor/, attackout/, discimage/, tools/)
#     includes app/:
#     the windows' folder sits on top.
#  3. Only tests/ and bench/ include tests/ (by its path or its support/
#     fixtures).
#  4. Only tests/, bench/ and fuzzers/ include generators/, the random inputs
#     they share (and the generators one another).
# The core's files come from the build's compile_commands.json, since a folder
# holds core and window sources side by side.
#
# Usage: layering_check.sh SOURCE_DIR COMPILE_COMMANDS_JSON
# Prints each include that breaks a rule and fails; says nothing otherwise.
set -euo pipefail

source_dir=$1
compile_commands=$2
subsystems=(platform settings reflists events help eventscript langserv listeditor attackout discimage tools)
broken=0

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

# The sources whose objects go into margrove_core.
core_sources() {
    awk '/^\{/ { core = 0 }
         /"command":.* -o CMakeFiles\/margrove_core\.dir\// { core = 1 }
         core && /"file":/ { sub(/.*"file": *"/, ""); sub(/".*/, ""); print }' "$compile_commands"
}

mapfile -t core_cpp < <(core_sources)
if [ ${#core_cpp[@]} -eq 0 ]; then
    echo "no margrove_core sources in $compile_commands" >&2
    exit 1
fi
core=()
for source in "${core_cpp[@]}"; do
    core+=("$source")
    [ ! -f "${source%.cpp}.h" ] || core+=("${source%.cpp}.h")
done
# The headers in app/ of the core's own sources there, which core files may include.
core_app_headers=$(printf '%s\n' "${core_cpp[@]}" | sed -n "s|^$source_dir/app/\(.*\)\.cpp\$|\1\\\\.h|p")
window_app_headers='"app/'
if [ -n "$core_app_headers" ]; then
    window_app_headers="\"app/(?!($(paste -sd'|' <<<"$core_app_headers"))\")"
fi
break_rule "the core includes no Qt header" '<Q' "${core[@]}"
break_rule "the core includes nothing from tools/, tests/" '"(tools|tests|support)/' "${core[@]}"
break_rule "the core includes nothing from app/ but its own files" "$window_app_headers" "${core[@]}"

# Every source and header of the top folder NAME.
sources_in() {
    [ ! -d "$source_dir/$1" ] || find "$source_dir/$1" \( -name '*.cpp' -o -name '*.h' \) -type f
}
# Every top folder of the tree but the build folders.
mapfile -t folders < <(find "$source_dir" -mindepth 1 -maxdepth 1 -type d ! -name 'build*' ! -name '.*' \
    -printf '%f\n')

subsystem_sources=()
for subsystem in "${subsystems[@]}"; do
    mapfile -t -O ${#subsystem_sources[@]} subsystem_sources < <(sources_in "$subsystem")
done
break_rule "no subsystem folder includes app/" '"app/' "${subsystem_sources[@]}"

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
break_rule "only tests/ and bench/ include tests/" '"(tests|support)/' "${not_tests[@]}"
break_rule "only tests/, bench/ and fuzzers/ include generators/" '"generators/' "${not_generator_users[@]}"
exit $broken
