#!/usr/bin/env bash
# The format check on a scratch checkout: it passes a formatted tree, fails on
# a mis-formatted file and names it, skips a listed file, and fails on a list
# entry that is formatted by now or not tracked.
set -u
checker=$1
style=$2
clang_format=${3:-clang-format}
work=$(mktemp -d)
plain=$(mktemp -d)
trap 'rm -rf "$work" "$plain"' EXIT
failures=0

expect() { # expect STATUS NEEDLE -- checker arguments...
    local want=$1 needle=$2
    shift 3
    local out status
    out=$(bash "$checker" --clang-format "$clang_format" "$@" 2>&1)
    status=$?
    if [ "$status" -ne "$want" ]; then
        echo "FAIL: $* exited $status, expected $want; output: $out"
        failures=$((failures + 1))
    elif [ -n "$needle" ] && ! grep -qF -- "$needle" <<<"$out"; then
        echo "FAIL: $* did not say '$needle'; output: $out"
        failures=$((failures + 1))
    fi
}

git -C "$work" init -q
cp "$style" "$work/.clang-format"
mkdir -p "$work/a"
printf 'int f(int x) {\n    return x + 1;\n}\n' >"$work/a/good.cpp"
git -C "$work" add -A
expect 0 "" -- "$work"

printf 'int   g( int x ){return x;}\n' >"$work/a/bad.h"
git -C "$work" add -A
expect 1 "a/bad.h does not match" -- "$work"

printf 'a/bad.h # not yet\n' >"$work/exclude.txt"
expect 0 "" -- --exclude "$work/exclude.txt" "$work"

printf 'a/good.cpp\n' >"$work/exclude.txt"
expect 1 "a/good.cpp matches its style now" -- --exclude "$work/exclude.txt" "$work"

printf 'a/bad.h\na/gone.cpp\n' >"$work/exclude.txt"
expect 1 "a/gone.cpp is listed" -- --exclude "$work/exclude.txt" "$work"

# A folder's own .clang-format holds for the files below it.
printf 'BasedOnStyle: LLVM\nIndentWidth: 2\n' >"$work/a/.clang-format"
printf 'a/bad.h\n' >"$work/exclude.txt"
expect 1 "a/good.cpp does not match" -- --exclude "$work/exclude.txt" "$work"

expect 2 "not a git checkout" -- "$plain"

[ "$failures" -eq 0 ] && echo "all format-check cases passed"
exit $((failures > 0))
