#!/usr/bin/env bash
# Checks that every tracked C++ file of a checkout matches its .clang-format.
#
#   check-format.sh [--clang-format PROGRAM] [--exclude FILE] ROOT
#
# FILE lists paths relative to ROOT, one a line ('#' starts a comment), that
# are not formatted yet. A listed path that is no longer tracked, or that
# matches its style by now, fails the check too, so the list only shrinks.
set -u

clang_format=clang-format
exclude_file=
while [ $# -gt 1 ]; do
    case "$1" in
    --clang-format) clang_format=$2; shift 2 ;;
    --exclude) exclude_file=$2; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 1 ]; then
    echo "usage: $0 [--clang-format PROGRAM] [--exclude FILE] ROOT" >&2
    exit 2
fi
root=$1
if ! command -v "$clang_format" >/dev/null; then
    echo "check-format: $clang_format not found (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
if ! files=$(git -C "$root" ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.cxx'); then
    echo "check-format: $root is not a git checkout" >&2
    exit 2
fi

declare -A excluded=()
if [ -n "$exclude_file" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%%#*}
        line=$(printf '%s' "$line" | tr -d '[:space:]')
        [ -n "$line" ] && excluded[$line]=1
    done <"$exclude_file"
fi

matches() {
    "$clang_format" --style=file --dry-run --Werror "$root/$1" >/dev/null 2>&1
}

failed=0
while IFS= read -r f; do
    [ -n "$f" ] || continue
    if [ -n "${excluded[$f]+set}" ]; then
        if matches "$f"; then
            echo "check-format: $f matches its style now: remove it from $exclude_file"
            failed=1
        fi
        unset "excluded[$f]"
    elif ! matches "$f"; then
        echo "check-format: $f does not match its .clang-format (run clang-format -i $f)"
        failed=1
    fi
done <<<"$files"
for f in "${!excluded[@]}"; do
    echo "check-format: $f is listed in $exclude_file but is not a tracked C++ file"
    failed=1
done
exit $failed
